import QtQuick
import QtQuick.Dialogs
import Kovs.Conversation

// The composer's file dialog for attaching files. A file of its own, made the first time it opens: the
// dialogs module and its file list are loaded by whoever attaches a file, not with every conversation.
FileDialog {
    id: dialog

    required property Composer composer

    objectName: "attachDialog"
    fileMode: FileDialog.OpenFiles
    currentFolder: dialog.composer.presentation.attachFolder
    nameFilters: dialog.composer.presentation.fileFilters
    // Picked or not, the keys go back to the text box, where the user was writing.
    onAccepted: {
        dialog.composer.presentation.addFiles(dialog.selectedFiles);
        dialog.composer.focusTextBox();
    }
    onRejected: dialog.composer.focusTextBox()
}
