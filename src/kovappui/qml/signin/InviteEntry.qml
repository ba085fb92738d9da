import QtQuick
import QtQuick.Layouts
import Kovs

// The invite method's row: a button that opens into the code field and its sign-in button. The field shows
// the code exactly as typed; the model puts it into its canonical form when it redeems it.
ColumnLayout {
    id: root

    required property SignInModel model

    spacing: Theme.spacingSmall

    SignInMethodButton {
        visible: !root.model.showsInviteField
        text: SignInPresentation.buttonTitle("invite")
        enabled: !root.model.isBusy
        onClicked: root.model.showsInviteField = true
    }

    WorkbenchField {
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
        implicitHeight: Math.max(34, implicitContentHeight + topPadding + bottomPadding)
        text: SignInPresentation.inviteSubmit
        enabled: root.model.canRedeemInvite
        onClicked: root.model.redeemInvite()
    }
}
