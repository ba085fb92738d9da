import QtQuick
import QtQuick.Dialogs
import Kovs.Files

// The preview's "save a copy" dialog. A file of its own, made the first time it opens: the dialogs module
// and its file list are loaded by whoever saves a copy, not with the app's panels.
FileDialog {
    id: dialog

    required property FilePreviewScreen screen

    fileMode: FileDialog.SaveFile
    title: dialog.screen.saveCopyTitle
    currentFolder: dialog.screen.saveFolder
    selectedFile: currentFolder + "/" + dialog.screen.suggestedName
    onAccepted: dialog.screen.saveCopy(selectedFile)
}
