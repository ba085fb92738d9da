import QtQuick
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// The new group in the main area: the group editor for the draft group, at most a form's width, centred.
Item {
    id: root

    // The draft group's editor.
    required property GroupEditorModel editor
    // Escape cancels the new group (no side panel or question stands in front of it).
    property bool cancelsOnEscape: true
    readonly property string title: GroupPresentation.newGroupTitle

    // Cancel (or Escape) and Create group, which the window carries out.
    signal cancelRequested
    signal saveRequested

    objectName: "newGroupView"

    GroupEditorForm {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.wideFormWidth)
        editor: root.editor
        cancelsOnEscape: root.cancelsOnEscape
        onCancelRequested: root.cancelRequested()
        onSaveRequested: root.saveRequested()
    }
}
