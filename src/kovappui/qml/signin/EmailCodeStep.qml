import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// Takes the place of the method list while an e-mail sign-in waits for its link or code. The typed code
// belongs to the screen (it outlives this step); the step shows it and reports every edit.
ColumnLayout {
    id: root

    required property SignInModel model
    // The screen's code text.
    property string code

    // The user changed the code (or "Use a different address" emptied it).
    signal codeEdited(string text)

    spacing: 14

    WorkbenchDisplay {
        Layout.fillWidth: true
        text: SignInPresentation.codeTitle
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.maximumWidth: 420
        text: root.model.codeStepText
        color: Theme.muted
        font.pointSize: Theme.bodySize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.maximumWidth: 320
        spacing: 10

        WorkbenchField {
            Layout.fillWidth: true
            placeholderText: SignInPresentation.codePlaceholder
            text: root.code
            font.family: Theme.monoFamily
            font.pointSize: Theme.title3Size
            horizontalAlignment: TextInput.AlignHCenter
            Accessible.name: SignInPresentation.codePlaceholder
            onTextEdited: root.codeEdited(text)
            // Return submits whatever is typed: the model says when it is no code.
            onAccepted: root.model.submitCode(text)
        }

        PrimaryButton {
            Layout.fillWidth: true
            implicitHeight: Math.max(34, implicitContentHeight + topPadding + bottomPadding)
            text: SignInPresentation.codeSubmit
            enabled: SignInPresentation.canSubmitCode(root.code, root.model.isBusy)
            onClicked: root.model.submitCode(root.code)
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 10

        SecondaryButton {
            text: SignInPresentation.sendAgain
            enabled: !root.model.isBusy
            onClicked: root.model.resend()
        }

        SecondaryButton {
            text: SignInPresentation.useDifferentAddress
            enabled: !root.model.isBusy
            onClicked: {
                root.codeEdited("");
                root.model.changeAddress();
            }
        }
    }

    BusyIndicator {
        visible: root.model.isBusy
        running: visible
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        palette.dark: Theme.muted
    }
}
