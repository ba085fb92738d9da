import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The account footer at the foot of the sidebar: the account's address (until its sign-in methods are known,
// the sign-in on this device names it; "Account" when nothing does) with its badge, opening the account menu:
// Settings, Activity (with its unread count), Sign Out, Sign Out and Forget This Device,
// Delete Account…, and Quit.
Item {
    id: root

    required property MainWindowModel window
    property int badge: 0

    // Opened by a shortcut or a key on the button, the menu highlights its first entry.
    function openMenu(fromKeyboard) {
        menu.openedFromKeyboard = fromKeyboard;
        menu.open();
    }

    implicitHeight: button.implicitHeight + 2 * Theme.spacingCompact

    Button {
        id: button

        objectName: "accountButton"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingSmall
        anchors.rightMargin: Theme.spacingSmall
        anchors.topMargin: Theme.spacingCompact
        anchors.bottomMargin: Theme.spacingCompact
        text: root.window ? root.window.accountActions.accountLabel : MainWindowPresentation.accountLabel
        hoverEnabled: true
        padding: Theme.spacingCompact
        Accessible.name: text
        Keys.onReturnPressed: root.openMenu(true)
        Keys.onEnterPressed: root.openMenu(true)
        Keys.onSpacePressed: event => {
            if (!event.isAutoRepeat)
                root.openMenu(true);
        }
        onClicked: root.openMenu(false)

        contentItem: RowLayout {
            spacing: Theme.spacingSmall

            Icon {
                name: "person.crop.circle"
                size: Theme.iconLarge
                color: Theme.muted
            }

            // An address longer than the sidebar is wide is cut in its middle, before the symbols: both its
            // name and its domain show. The button's name says it whole.
            BodyText {
                Layout.fillWidth: true
                text: button.text
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
                Accessible.ignored: true
            }

            CountBadge {
                objectName: "accountBadge"
                visible: root.badge > 0
                text: MainWindowPresentation.countText(root.badge)
            }

            Icon {
                name: "ellipsis.circle"
                size: Theme.iconMedium
                color: Theme.muted
            }
        }

        background: Rectangle {
            radius: Theme.rowRadius
            color: button.down || button.hovered || menu.visible ? Theme.inset : "transparent"

            FocusRing {
                baseRadius: Theme.rowRadius
                visible: button.visualFocus
            }
        }
    }

    KeyboardMenu {
        id: menu

        objectName: "accountMenu"
        // Above the button, never over it, whatever height the menu has when it first opens: over it, the
        // entry nearest the pointer (Quit) took the second click of a double-click on the footer.
        x: button.x
        y: button.y - height - Theme.spacingTight
        padding: Theme.menuPadding
        // A choice that opens nothing gives the keyboard back to the footer button.
        onClosed: {
            const focused = button.Window.activeFocusItem;
            if (!focused || focused === button.Window.contentItem)
                button.forceActiveFocus(Qt.TabFocusReason);
        }

        // Wide enough for its longest entry after the symbols' column.
        background: Rectangle {
            implicitWidth: Theme.menuWidth + Theme.spacingXLarge * 2 + Theme.iconMedium + Theme.spacingSmall
            radius: Theme.cardRadius
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline
        }

        AccountMenuItem {
            objectName: "settingsEntry"
            text: MainWindowPresentation.settingsEntry
            shortcutText: WindowPresentation.settingsShortcut
            onTriggered: root.window.panels.showSettings()
        }

        // The account's panels, one entry per row of the table, under Settings.
        Instantiator {
            model: AccountPanelEntries.entries

            delegate: AccountMenuItem {
                id: entry

                required property int kind
                required property string name
                required property string title
                required property bool countsActivity
                required symbol

                objectName: entry.name
                text: entry.title
                // The footer's window, from inside the entry's component.
                // qmllint disable unqualified
                badge: entry.countsActivity && root.window ? root.window.accountActions.badgeCount : 0
                onTriggered: root.window.panels.showAccountPanel(entry.kind)
                // qmllint enable unqualified
            }

            onObjectAdded: (index, object) => menu.insertItem(index + 1, object as AccountMenuItem)
            onObjectRemoved: (index, object) => menu.removeItem(object as AccountMenuItem)
        }

        AccountMenuSeparator {
        }

        AccountMenuItem {
            objectName: "signOutEntry"
            text: MainWindowPresentation.signOut
            onTriggered: root.window.accountActions.signOut(false)
        }

        AccountMenuItem {
            objectName: "signOutForgetEntry"
            text: MainWindowPresentation.signOutForget
            onTriggered: root.window.accountActions.signOut(true)
        }

        AccountMenuItem {
            objectName: "deleteAccountEntry"
            text: MainWindowPresentation.deleteAccount
            onTriggered: root.window.accountActions.requestAccountDeletion()
        }

        AccountMenuSeparator {
        }

        AccountMenuItem {
            objectName: "quitEntry"
            text: WindowPresentation.quit
            shortcutText: WindowPresentation.quitShortcut
            onTriggered: Qt.quit()
        }
    }
}
