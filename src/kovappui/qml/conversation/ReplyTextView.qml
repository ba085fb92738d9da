import QtQuick
import QtQuick.Controls.Basic
import Kovs

// A reply's prose: its inline Markdown drawn as escaped rich text with safe links only, selectable.
// "Copy" in the context menu puts the stored source on the clipboard, not the drawn text.
TextEdit {
    id: root

    // The reply's Markdown source as stored.
    property string source

    readOnly: true
    selectByMouse: true
    persistentSelection: false
    activeFocusOnPress: true
    textFormat: TextEdit.RichText
    text: ReplyText.proseHtml(source, Theme.emberText)
    wrapMode: TextEdit.Wrap
    color: Theme.text
    selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
    selectedTextColor: Theme.text
    font.pointSize: Theme.title3Size
    Accessible.role: Accessible.StaticText
    Accessible.name: source
    onLinkActivated: link => ReplyText.openLink(link)

    HoverHandler {
        cursorShape: root.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Menu {
        id: menu

        MenuItem {
            text: ReplyText.copyLabel
            onTriggered: ReplyText.copy(root.source)
        }
    }
}
