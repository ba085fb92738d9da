import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.SignIn

// The invite method's row: a button that opens into the code field and its sign-in button. The field shows
// the code exactly as typed; the model puts it into its canonical form when it redeems it. Opening it puts
// the keyboard in the field.
ColumnLayout {
    id: root

    required property SignInModel model

    // The row's first control: the field while it shows, else the button.
    function focusEntry() {
        if (root.model.showsInviteField)
            field.forceActiveFocus(Qt.TabFocusReason);
        else
            button.forceActiveFocus(Qt.TabFocusReason);
    }

    spacing: Theme.spacingSmall

    SignInMethodButton {
        id: button

        visible: !root.model.showsInviteField
        text: SignInPresentation.buttonTitle("invite")
        enabled: !root.model.isBusy
        onClicked: {
            root.model.showsInviteField = true;
            field.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    WorkbenchField {
        id: field

        objectName: "inviteField"
        visible: root.model.showsInviteField
        Layout.fillWidth: true
        placeholderText: SignInPresentation.invitePlaceholder
        text: root.model.inviteCode
        font.family: Theme.monoFamily
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Accessible.name: SignInPresentation.invitePlaceholder
        Accessible.description: SignInPresentation.inviteAccessibleHint
        onTextEdited: root.model.inviteCode = text
        onAccepted: root.model.redeemInvite()
    }

    PrimaryButton {
        visible: root.model.showsInviteField
        Layout.fillWidth: true
        implicitHeight: Math.max(Theme.controlHeight, implicitContentHeight + topPadding + bottomPadding)
        text: SignInPresentation.inviteSubmit
        enabled: root.model.canRedeemInvite
        onClicked: root.model.redeemInvite()
    }
}
