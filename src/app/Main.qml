import QtQuick
import QtQuick.Controls
import Kovs

ApplicationWindow {
    id: window

    // The one app model of the run, made by main.cpp.
    required property AppModel app

    width: 1240
    height: 720
    minimumWidth: Theme.windowMinWidth
    minimumHeight: 480
    visible: true
    title: WindowPresentation.appName
    color: Theme.canvas

    RootView {
        anchors.fill: parent
        app: window.app
    }
}
