import QtQuick
import QtQuick.Layouts
import Kovs

// Stand-in for the status area: the error, the phase and the queue with its Withdraw buttons.
ColumnLayout {
    id: root

    required property ConversationModel conversation

    spacing: Theme.spacingTight

    StandInComposer {
        id: actions

        conversation: root.conversation
    }

    BodyText {
        objectName: "conversationError"
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.conversation ? root.conversation.errorMessage : ""
        color: Theme.alert
    }

    CaptionText {
        objectName: "phaseRow"
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.conversation ? root.conversation.phaseText : ""
    }

    Repeater {
        model: actions.queue

        RowLayout {
            id: queued

            required property int index
            required property string modelData

            objectName: "queuedMessage"
            Layout.fillWidth: true

            BodyText {
                Layout.fillWidth: true
                text: queued.modelData
            }

            SecondaryButton {
                objectName: "withdrawButton"
                text: qsTr("Withdraw")
                // qmllint disable unqualified
                onClicked: actions.withdraw(queued.index)
                // qmllint enable unqualified
            }
        }
    }
}
