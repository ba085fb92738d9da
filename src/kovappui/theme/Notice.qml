import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// A symbol and a sentence side by side: notices, warnings and notes of the panels.
RowLayout {
    id: root

    property string symbol
    property string text
    property color color: Theme.muted
    property real pointSize: Theme.footnoteSize

    spacing: Theme.spacingTight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Icon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Theme.spacingHair / 2
        name: root.symbol
        size: Theme.iconSmall
        color: root.color
    }

    BodyText {
        Layout.fillWidth: true
        text: root.text
        color: root.color
        font.pointSize: root.pointSize
        Accessible.ignored: true
    }
}
