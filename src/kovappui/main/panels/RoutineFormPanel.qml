import QtQuick
import Kovs

// A routine's form: the panel carries it, so what was entered stays while another panel covers it;
// a save closes this panel by its id.
// Made by the window's panel host when a panel of this kind shows.
RoutineFormView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required panelId
    required property QtObject panelModel

    objectName: "routineFormPanel"
    anchors.fill: parent
    form: root.panelModel as RoutineFormModel
    panels: root.host.panels
    push: root.host.push
}
