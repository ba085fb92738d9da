import QtQuick
import Kovs

// A skill's editor: the panel carries it; a save closes this panel by its id.
// Made by the window's panel host when a panel of this kind shows.
SkillEditorView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required panelId
    required property QtObject panelModel

    objectName: "skillEditorPanel"
    anchors.fill: parent
    editor: root.panelModel as SkillEditorModel
    panels: root.host.panels
}
