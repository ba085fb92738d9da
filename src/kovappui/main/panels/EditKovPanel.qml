import QtQuick
import Kovs

// The Kov editor, for a new Kov or one that exists: the panel carries its form.
// Made by the window's panel host when a panel of this kind shows.
KovEditorView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "editorPanel"
    anchors.fill: parent
    editor: root.panelModel as KovEditorModel
    window: root.host.window
}
