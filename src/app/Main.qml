import QtQuick
import QtQuick.Controls
import Kovs

ApplicationWindow {
    width: 1100
    height: 720
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    title: "Kovs"
    color: Theme.canvas

    RootView {
        anchors.fill: parent
    }
}
