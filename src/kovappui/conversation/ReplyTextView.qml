pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// A reply's prose: its inline Markdown drawn as escaped rich text with safe links only, selectable across the
// whole reply. "Copy" in the context menu puts the stored source on the clipboard, not the drawn text.
// Streaming or finished, it is drawn in parts, and only the parts near what shows are made: a delta lays out
// only the part it extends, and a reply of megabytes only what is on screen, whatever its shape.
PartColumn {
    id: root

    // The reply's Markdown source as stored.
    property alias source: replyParts.source
    // The reply is still streaming in.
    property alias streaming: replyParts.streaming
    // A transcript row whose prose this draws, followed without copying its text through a binding.
    property alias row: replyParts.row
    // Made at the first right click: a transcript makes and drops replies as it scrolls and pages, and most
    // never show their menu.
    property Menu menu: null

    function showMenu() {
        if (!root.menu)
            root.menu = menuMaker.createObject(root) as Menu;
        root.menu.popup();
    }

    Accessible.role: Accessible.StaticText
    // Named once the reply is whole: its row says that it is being written meanwhile.
    Accessible.name: root.streaming ? "" : root.source

    parts: ReplyParts {
        id: replyParts
    }
    linkColor: Theme.emberText
    font.pointSize: Theme.title3Size

    // A part: its text, width and place are the column's to set.
    delegate: TextEdit {
        id: part

        readOnly: true
        selectByMouse: true
        persistentSelection: false
        activeFocusOnPress: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        color: Theme.text
        selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
        selectedTextColor: Theme.text
        font: root.font
        Accessible.ignored: true
        onLinkActivated: link => ReplyText.openLink(link)

        HoverHandler {
            cursorShape: part.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: root.showMenu()
        }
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
