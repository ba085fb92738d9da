import QtQuick
import Kovs

// A plain window: the controls are read with the first screen that has any, after the first frame (the
// screens need nothing of an application window; the tests and scenes host them in plain windows too).
Window {
    id: window

    // The one app model of the run, made by main.cpp.
    required property AppModel app

    width: Theme.windowWidth
    height: Theme.windowHeight
    minimumWidth: Theme.windowMinWidth
    minimumHeight: Theme.windowMinHeight
    visible: true
    title: WindowPresentation.appName
    color: Theme.canvas

    RootView {
        anchors.fill: parent
        app: window.app
    }
}
