import QtQuick
import QtQuick.Layouts
import Kovs.Conversation

// A reply's work log as a block of its row.
WorkLogCard {
    id: root

    required property bool shown

    visible: root.shown
    Layout.fillWidth: true
}
