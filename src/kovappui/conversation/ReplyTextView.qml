pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// A reply's prose: its inline Markdown drawn with safe links only, selectable across the whole reply, streaming
// or finished, whatever its length (only the lines near what shows are laid out and drawn). "Copy" in the
// context menu puts the stored source on the clipboard, not the drawn text.
ReplyTextItem {
    id: root

    // Made at the first right click: a transcript makes and drops replies as it scrolls and pages, and most
    // never show their menu.
    property Menu menu: null

    function showMenu() {
        if (!root.menu)
            root.menu = menuMaker.createObject(root) as Menu;
        root.menu.popup();
    }

    // Named for what it is; a screen reader reads the text itself through the item (ReplyTextAccessible).
    Accessible.role: Accessible.StaticText
    Accessible.name: ReplyText.accessibleName
    font.pointSize: Theme.title3Size
    color: Theme.text
    linkColor: Theme.emberText
    selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
    selectedTextColor: Theme.text
    onLinkActivated: link => ReplyText.openLink(link)

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.showMenu()
    }

    Component {
        id: menuMaker

        Menu {
            MenuItem {
                text: ReplyText.copyLabel
                // Neither is shown (nothing to check, no submenu); the style's images would load the image
                // readers.
                indicator: null
                arrow: null
                onTriggered: ReplyText.copy(root.source)
            }
        }
    }
}
