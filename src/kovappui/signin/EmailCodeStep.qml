import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.SignIn

// Takes the place of the method list while an e-mail sign-in waits for its link or code. The typed code
// belongs to the screen (it outlives this step); the step shows it and reports every edit. The keyboard
// goes to the code field whenever the step appears.
ColumnLayout {
    id: root

    required property SignInModel model
    // The screen's code text.
    property string code

    // The user changed the code (or "Use a different address" emptied it).
    signal codeEdited(string text)
    // "Use a different address": the model is back at the address entry.
    signal addressChangeRequested

    function focusField() {
        codeField.forceActiveFocus(Qt.TabFocusReason);
    }

    spacing: Theme.spacing
    onVisibleChanged: {
        if (visible)
            root.focusField();
    }

    WorkbenchDisplay {
        Layout.fillWidth: true
        text: SignInPresentation.codeTitle
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    BodyText {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.maximumWidth: Theme.readableWidth
        text: root.model.codeStepText
        color: Theme.muted
        horizontalAlignment: Text.AlignHCenter
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.maximumWidth: Theme.formWidth
        spacing: Theme.spacingSmall

        // The field's label. Its placeholder says the same, but the style hides the placeholder of a centred
        // field while it has the keys, as this one has from the start.
        CaptionText {
            objectName: "codeLabel"
            Layout.fillWidth: true
            text: SignInPresentation.codePlaceholder
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }

        WorkbenchField {
            id: codeField

            objectName: "codeField"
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
            implicitHeight: Math.max(Theme.controlHeight, implicitContentHeight + topPadding + bottomPadding)
            text: SignInPresentation.codeSubmit
            enabled: SignInPresentation.canSubmitCode(root.code, root.model.isBusy)
            onClicked: root.model.submitCode(root.code)
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.spacingSmall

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
                root.addressChangeRequested();
            }
        }
    }

    Spinner {
        visible: root.model.isBusy
        Layout.alignment: Qt.AlignHCenter
        size: Theme.spinnerLarge
    }
}
