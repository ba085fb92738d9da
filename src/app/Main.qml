import QtQuick
import QtQuick.Controls
import Kovs

ApplicationWindow {
    id: window

    // The one app model of the run, made by main.cpp.
    required property AppModel app

    width: 1100
    height: 720
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    title: WindowPresentation.appName
    color: Theme.canvas

    RootView {
        anchors.fill: parent
        app: window.app
    }
}
