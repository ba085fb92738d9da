import QtQuick
import Kovs.Theme

// The keyboard focus mark around a control's background. Put it inside the background item.
Rectangle {
    property real baseRadius: Theme.controlRadius

    anchors.fill: parent
    anchors.margins: -3
    radius: baseRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.ember
    opacity: 0.55
}
