import QtQuick
import Kovs.Theme
import Kovs.Groups

// The new group in the main area: the group editor for the draft group, at most a form's width, centred.
Item {
    id: root

    // The main window's model (MainWindowModel, of the Kovs module, which imports this one).
    required property var window
    readonly property string title: GroupPresentation.newGroupTitle

    objectName: "newGroupView"

    GroupEditorForm {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.wideFormWidth)
        editor: root.window.sidebar.groupDraft
        window: root.window
    }
}
