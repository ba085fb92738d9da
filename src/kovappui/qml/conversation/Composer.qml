import QtQuick
import QtQuick.Layouts
import Kovs

// Stand-in for the composer: the text box with a send and a stop button.
RowLayout {
    id: root

    required property ConversationModel conversation

    signal scheduleRequested(string text)

    // The screen hands dropped files to the uploads itself.
    function addFiles(urls) {
    }

    spacing: Theme.spacingSmall

    StandInComposer {
        id: actions

        conversation: root.conversation
    }

    ComposerTextBox {
        objectName: "composerTextBox"
        Layout.fillWidth: true
        text: root.conversation ? root.conversation.draft : ""
        canSend: text.trim().length > 0
        onEdited: text => {
            root.conversation.draft = text;
        }
        onSubmitted: actions.send()
    }

    SecondaryButton {
        objectName: "stopButton"
        visible: root.conversation !== null && root.conversation.isRunActive
        text: qsTr("Stop")
        onClicked: actions.stop()
    }

    PrimaryButton {
        objectName: "sendButton"
        text: qsTr("Send")
        onClicked: actions.send()
    }
}
