import QtQuick
import QtQuick.Layouts
import Kovs

// Stand-in for the message block: the divider above the first unread reply and the message's text.
ColumnLayout {
    id: root

    required property ConversationModel conversation
    required property string messageId
    property AppModel app
    property MessageViewStates viewStates
    property bool snapshotMode: false
    // The transcript row around it, which carries the message's text.
    readonly property var row: parent

    signal scheduleRequested(string text)
    signal saveAsSkillRequested(string messageId)
    signal showContextRequested(string runId)
    signal openFileRequested(string fileId, string name, string mediaType)
    signal openConnectionsRequested
    signal openTaskRequested(string taskId)
    signal openTreeRequested(string runId)

    objectName: "messageBlock"
    spacing: Theme.spacingSmall

    NewMessagesDivider {
        Layout.fillWidth: true
        visible: root.conversation !== null && root.conversation.unreadDividerId === root.messageId
    }

    BodyText {
        objectName: "messageText"
        Layout.fillWidth: true
        text: root.row ? root.row.content : ""
    }
}
