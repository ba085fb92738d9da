import QtQuick
import Kovs.Theme

// The keyboard focus mark around a control's background. Put it inside the background item. A row as wide as
// the list that clips it draws the mark inside its edge, where the list does not cut it off.
Rectangle {
    property real baseRadius: Theme.controlRadius
    property bool inside: false

    anchors.fill: parent
    anchors.margins: inside ? 0 : -3
    radius: baseRadius + (inside ? 0 : 3)
    color: "transparent"
    border.width: 2
    border.color: Theme.ember
    opacity: 0.55
}
