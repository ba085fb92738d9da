import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell

// One entry of the account menu: its text, and on the right the shortcut that does the same.
MenuItem {
    id: entry

    property string shortcutText
    // An optional symbol before the text; without one, the text still starts where the others do.
    property string symbol
    // A count shown after the text (unread activity); none at 0.
    property int badge: 0

    leftPadding: Theme.spacing
    rightPadding: Theme.spacing
    topPadding: Theme.spacingCompact
    bottomPadding: Theme.spacingCompact
    font.pointSize: Theme.calloutSize
    hoverEnabled: true
    // Neither is shown (no entry is checkable or opens a submenu); the style's images would load the image
    // readers with the first menu.
    indicator: null
    arrow: null

    contentItem: RowLayout {
        spacing: Theme.spacingSmall
        opacity: entry.enabled ? 1 : Theme.disabledOpacity

        // The symbol's room is kept when there is none, so every entry's text starts in one column.
        Item {
            implicitWidth: Theme.iconMedium
            implicitHeight: Theme.iconMedium

            Icon {
                anchors.centerIn: parent
                visible: entry.symbol.length > 0
                name: entry.symbol
                size: Theme.iconMedium
                color: entry.highlighted ? Theme.onEmber : Theme.muted
            }
        }

        BodyText {
            Layout.fillWidth: true
            text: entry.text
            font: entry.font
            color: entry.highlighted ? Theme.onEmber : Theme.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        CountBadge {
            objectName: "entryBadge"
            visible: entry.badge > 0
            text: MainWindowPresentation.countText(entry.badge)
        }

        CaptionText {
            Layout.leftMargin: Theme.spacingLarge
            visible: entry.shortcutText.length > 0
            text: entry.shortcutText
            color: entry.highlighted ? Theme.onEmber : Theme.muted
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        implicitWidth: Theme.menuWidth
        radius: Theme.smallRadius
        color: entry.highlighted ? Theme.ember : "transparent"
    }
}
