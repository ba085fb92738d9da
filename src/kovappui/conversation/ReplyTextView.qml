pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// A reply's prose: its inline Markdown drawn as escaped rich text with safe links only, selectable.
// "Copy" in the context menu puts the stored source on the clipboard, not the drawn text.
// While the reply streams it is drawn in parts, so a delta lays out only the part it extends, however long
// its paragraph or code block. The parts before the last stand in a column of their own, which a delta
// leaves alone: a delta then lays out two items here, not one per part. That column gives its height as soon
// as a part's changes, so the row's layout has it when it asks, and keeps in the scene only the parts near
// what shows, so a frame draws the same whatever the reply's length.
ColumnLayout {
    id: root

    // The reply's Markdown source as stored.
    property alias source: parts.source
    // The reply is still streaming in.
    property alias streaming: parts.streaming
    // A transcript row whose prose this draws, followed without copying its text through a binding.
    property alias row: parts.row
    // Made at the first right click: a transcript makes and drops replies as it scrolls and pages, and most
    // never show their menu.
    property Menu menu: null

    function showMenu() {
        if (!root.menu)
            root.menu = menuMaker.createObject(root) as Menu;
        root.menu.popup();
    }

    spacing: 0
    Accessible.role: Accessible.StaticText
    // Named once the reply is whole: its row says that it is being written meanwhile.
    Accessible.name: root.streaming ? "" : root.source

    component ReplyPart: TextEdit {
        id: part

        required property string markdown
        // The code fence this part continues, or empty.
        required property string fence

        signal menuAsked

        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        persistentSelection: false
        activeFocusOnPress: true
        textFormat: TextEdit.RichText
        text: ReplyText.proseHtml(part.markdown, Theme.emberText, part.fence)
        wrapMode: TextEdit.Wrap
        color: Theme.text
        selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
        selectedTextColor: Theme.text
        font.pointSize: Theme.title3Size
        Accessible.ignored: true
        onLinkActivated: link => ReplyText.openLink(link)

        HoverHandler {
            cursorShape: part.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: part.menuAsked()
        }
    }

    ReplyParts {
        id: parts
    }

    // Kept in the layout while it holds nothing, never hidden: a layout gives no width to what it hides, and
    // the first part finished would be laid out at none, a word a line, making the row for a moment
    // thousands of pixels tall.
    PartColumn {
        Layout.fillWidth: true

        Repeater {
            model: parts.finished

            delegate: ReplyPart {
                onMenuAsked: root.showMenu()
            }
        }
    }

    ReplyPart {
        markdown: parts.tail
        fence: parts.tailFence
        onMenuAsked: root.showMenu()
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
