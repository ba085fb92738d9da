import QtQuick
import Kovs.Theme

// A small capsule with a count: filled with the accent (unread replies), or outlined in accent text with a
// symbol before the count (approvals that wait).
Rectangle {
    id: root

    property string text
    property string symbol
    property bool outlined: false

    implicitWidth: Math.max(implicitHeight, content.implicitWidth + 2 * Theme.spacingTight)
    implicitHeight: label.implicitHeight + 2 * Theme.spacingHair
    radius: height / 2
    color: root.outlined ? "transparent" : Theme.ember
    border.width: root.outlined ? Theme.lineWidth : 0
    border.color: Theme.emberText

    Row {
        id: content

        anchors.centerIn: parent
        spacing: Theme.spacingHair

        Icon {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            size: Theme.iconSmall - 4
            color: Theme.emberText
        }

        CaptionText {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.outlined ? Theme.emberText : Theme.onEmber
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
    }
}
