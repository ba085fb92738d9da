import QtQuick
import QtQuick.Layouts
import Kovs

// The e-mail method's row: a button that opens into the address field and its send button. Only the model
// closes it again.
ColumnLayout {
    id: root

    required property SignInModel model

    spacing: Theme.spacingSmall

    SignInMethodButton {
        visible: !root.model.showsEmailField
        text: SignInPresentation.buttonTitle("email")
        enabled: !root.model.isBusy
        onClicked: root.model.showsEmailField = true
    }

    WorkbenchField {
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
        implicitHeight: Math.max(34, implicitContentHeight + topPadding + bottomPadding)
        text: SignInPresentation.emailSubmit
        enabled: root.model.canStartEmail
        onClicked: root.model.startEmail()
    }
}
