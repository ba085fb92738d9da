pragma ComponentBehavior: Bound

import QtQuick
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// A reply's prose: its inline Markdown drawn with safe links only, selectable across the whole reply, streaming
// or finished, whatever its length (only the lines near what shows are laid out and drawn). Its row's menu
// copies what is selected in it.
ReplyTextItem {
    id: root

    // Named for what it is; a screen reader reads the text itself through the item (ReplyTextAccessible).
    Accessible.role: Accessible.StaticText
    Accessible.name: ReplyText.accessibleName
    font.pointSize: Theme.title3Size
    color: Theme.text
    linkColor: Theme.emberText
    selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
    selectedTextColor: Theme.text
    onLinkActivated: link => ReplyText.openLink(link)
}
