import QtQuick
import QtQuick.Layouts
import Kovs.Conversation

// The passages a reply cites, as a block of its row.
CitationsView {
    id: root

    required property bool shown
    required property CitationListModel sources

    visible: root.shown
    Layout.fillWidth: true
    items: root.sources
}
