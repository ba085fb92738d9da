import QtQuick

// A dialog made the first time it opens. Its file is named by address, not by type, so neither it nor the
// modules it imports (the dialogs module and its file list) are loaded with the view that holds it.
// qmllint disable type
Loader {
    id: root

    // The dialog's file (Qt.resolvedUrl in the view that holds it) and what it is made with.
    property url dialog
    property var dialogProperties: ({})

    function open() {
        if (root.item)
            root.item.open();
        else
            root.setSource(root.dialog, root.dialogProperties);
    }

    visible: false
    onLoaded: root.item.open()
}
// qmllint enable type
