import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// One entry of the account menu: its text, and on the right the shortcut that does the same.
MenuItem {
    id: entry

    property string shortcutText

    leftPadding: Theme.spacing
    rightPadding: Theme.spacing
    topPadding: 6
    bottomPadding: 6
    font.pointSize: Theme.calloutSize
    hoverEnabled: true

    contentItem: RowLayout {
        spacing: Theme.spacingXLarge

        Text {
            Layout.fillWidth: true
            text: entry.text
            font: entry.font
            color: entry.highlighted ? Theme.onEmber : Theme.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Text {
            visible: entry.shortcutText.length > 0
            text: entry.shortcutText
            font.pointSize: Theme.footnoteSize
            color: entry.highlighted ? Theme.onEmber : Theme.muted
            textFormat: Text.PlainText
        }
    }

    background: Rectangle {
        implicitWidth: 200
        radius: 6
        color: entry.highlighted ? Theme.ember : "transparent"
    }
}
