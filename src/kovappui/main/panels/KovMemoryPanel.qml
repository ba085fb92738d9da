import QtQuick
import Kovs

// A Kov's memory: the panel carries its model.
// Made by the window's panel host when a panel of this kind shows.
KovMemoryView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "kovMemoryPanel"
    anchors.fill: parent
    model: root.panelModel as KovMemoryModel
}
