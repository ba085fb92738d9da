import QtQuick
import Kovs

// The confirmation of a Kov action that waits: archive or delete, with the Kov's name in its message.
// Escape or Cancel dismisses it; the confirm button runs the action.
ConfirmationDialog {
    id: root

    required property MainWindowModel window

    shown: root.window !== null && root.window.editorFlow.hasPendingAction
    title: root.window ? root.window.editorFlow.actionTitle : ""
    message: root.window ? root.window.editorFlow.actionMessage : ""
    confirmText: root.window ? root.window.editorFlow.actionConfirm : ""
    destructive: root.window !== null && root.window.editorFlow.actionIsDestructive
    onConfirmed: root.window.editorFlow.confirmAction()
    onDismissed: root.window.editorFlow.dismissAction()
}
