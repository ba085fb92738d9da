import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// A note across the whole panel on the inset colour: a symbol and a sentence at the leading edge.
Rectangle {
    id: root

    property string symbol
    property string text
    property real pointSize: Theme.footnoteSize
    property color tint: Theme.text

    Layout.fillWidth: true
    implicitHeight: notice.implicitHeight + 2 * Theme.spacingSmall
    color: Theme.inset
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Notice {
        id: notice

        anchors.fill: parent
        anchors.margins: Theme.spacingSmall
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        symbol: root.symbol
        text: root.text
        color: root.tint
        pointSize: root.pointSize
    }

    Hairline {
        anchors.bottom: parent.bottom
    }
}
