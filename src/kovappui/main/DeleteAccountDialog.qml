import QtQuick
import Kovs

// The confirmation of Delete Account…: the account goes for good. A failure's sentence shows in it.
ConfirmationDialog {
    id: root

    required property MainWindowModel window
    required property AuthModel auth

    shown: root.window !== null && root.window.accountActions.confirmsAccountDeletion
    busy: root.window !== null && root.window.accountActions.isDeletingAccount
    title: MainWindowPresentation.deleteAccountTitle
    message: MainWindowPresentation.deleteAccountMessage
    error: root.auth ? root.auth.errorMessage : ""
    confirmText: MainWindowPresentation.deleteAccountConfirm
    destructive: true
    onConfirmed: root.window.accountActions.confirmAccountDeletion()
    onDismissed: root.window.accountActions.dismissAccountDeletion()
}
