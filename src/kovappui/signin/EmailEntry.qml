import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.SignIn

// The e-mail method's row: a button that opens into the address field and its send button. Only the model
// closes it again. Opening it puts the keyboard in the field.
ColumnLayout {
    id: root

    required property SignInModel model

    // The row's first control: the field while it shows, else the button.
    function focusEntry() {
        if (root.model.showsEmailField)
            field.forceActiveFocus(Qt.TabFocusReason);
        else
            button.forceActiveFocus(Qt.TabFocusReason);
    }

    spacing: Theme.spacingSmall

    SignInMethodButton {
        id: button

        visible: !root.model.showsEmailField
        text: SignInPresentation.buttonTitle("email")
        enabled: !root.model.isBusy
        onClicked: {
            root.model.showsEmailField = true;
            field.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    WorkbenchField {
        id: field

        objectName: "emailField"
        visible: root.model.showsEmailField
        Layout.fillWidth: true
        placeholderText: SignInPresentation.emailPlaceholder
        text: root.model.emailAddress
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Accessible.name: SignInPresentation.emailPlaceholder
        onTextEdited: root.model.emailAddress = text
        // Return sends even while the button is disabled: the model's checks decide.
        onAccepted: root.model.startEmail()
    }

    PrimaryButton {
        visible: root.model.showsEmailField
        Layout.fillWidth: true
        implicitHeight: Math.max(Theme.controlHeight, implicitContentHeight + topPadding + bottomPadding)
        text: SignInPresentation.emailSubmit
        enabled: root.model.canStartEmail
        onClicked: root.model.startEmail()
    }
}
