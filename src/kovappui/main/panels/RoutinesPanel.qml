import QtQuick
import Kovs

// A Kov's routines: the panel carries the list the account keeps for the Kov.
// Made by the window's panel host when a panel of this kind shows.
RoutinesView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "routinesPanel"
    anchors.fill: parent
    feature: root.host.session ? root.host.session.schedule : null
    kovList: root.host.session ? root.host.session.kovList : null
    panels: root.host.panels
    model: root.panelModel as RoutinesModel
}
