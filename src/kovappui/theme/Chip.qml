import QtQuick
import Kovs.Theme

// A small capsule label: feature and tier chips.
Rectangle {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 2 * Theme.spacingCompact
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: Theme.canvas
    border.width: Theme.lineWidth
    border.color: Theme.hairline
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    CaptionText {
        id: label

        anchors.centerIn: parent
        text: root.text
        font.pointSize: Theme.captionSize - 1
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }
}
