import QtQuick
import Kovs

// A group's settings: the panel carries its editor.
// Made by the window's panel host when a panel of this kind shows.
GroupEditorForm {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "groupSettingsPanel"
    anchors.fill: parent
    editor: root.panelModel as GroupEditorModel
    onCancelRequested: root.host.window.editorFlow.leaveTopPanel()
    onSaveRequested: root.host.window.editorFlow.saveGroupSettings()
    onRestoreRequested: root.host.window.editorFlow.restoreGroup(root.groupId)
    onArchiveRequested: root.host.window.editorFlow.requestGroupArchive(root.groupId, true)
    onDeleteRequested: root.host.window.editorFlow.requestGroupDelete(root.groupId, true)
}
