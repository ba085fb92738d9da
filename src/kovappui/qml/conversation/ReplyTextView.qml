pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Kovs

// A reply's prose: its inline Markdown drawn as escaped rich text with safe links only, selectable.
// "Copy" in the context menu puts the stored source on the clipboard, not the drawn text.
// While the reply streams it is drawn in parts, so a delta lays out only the part it extends.
Column {
    id: root

    // The reply's Markdown source as stored.
    property string source
    // The reply is still streaming in.
    property bool streaming: false

    Accessible.role: Accessible.StaticText
    Accessible.name: source

    ReplyParts {
        id: parts

        source: root.source
        streaming: root.streaming
    }

    Repeater {
        model: parts

        delegate: TextEdit {
            id: part

            required property string markdown

            width: root.width
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            activeFocusOnPress: true
            textFormat: TextEdit.RichText
            text: ReplyText.proseHtml(part.markdown, Theme.emberText)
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
                onTapped: menu.popup()
            }
        }
    }

    Menu {
        id: menu

        MenuItem {
            text: ReplyText.copyLabel
            onTriggered: ReplyText.copy(root.source)
        }
    }
}
