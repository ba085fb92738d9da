import QtQuick
import Kovs

// A group's settings: the panel carries its editor.
// Made by the window's panel host when a panel of this kind shows.
GroupEditorForm {
    id: root

    // The main view the panel stands in: the account, the app and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "groupSettingsPanel"
    anchors.fill: parent
    editor: root.panelModel as GroupEditorModel
    window: root.host.window
}
