import QtQuick
import Kovs

// The confirmation of a Kov action that waits: archive or delete, with the Kov's name in its message.
// Escape or Cancel dismisses it; the confirm button runs the action.
ConfirmationDialog {
    id: root

    required property MainWindowModel window

    shown: root.window !== null && root.window.hasPendingAction
    title: root.window ? root.window.actionTitle : ""
    message: root.window ? root.window.actionMessage : ""
    confirmText: root.window ? root.window.actionConfirm : ""
    destructive: root.window !== null && root.window.actionIsDestructive
    onConfirmed: root.window.confirmAction()
    onDismissed: root.window.dismissAction()
}
