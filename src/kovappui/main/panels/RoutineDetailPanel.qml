import QtQuick
import Kovs

// One routine: the panel points at the routine's detail model, which the account keeps; a deleted
// routine closes this panel by its id.
// Made by the window's panel host when a panel of this kind shows.
RoutineDetailView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required panelId
    required property QtObject panelModel

    objectName: "routineDetailPanel"
    anchors.fill: parent
    model: root.panelModel as RoutineDetailModel
    kovs: root.host.session ? root.host.session.kovs : null
    schedule: root.host.session ? root.host.session.schedule : null
    catalog: root.host.session ? root.host.session.modelChoice.catalog : null
    approvals: root.host.session ? root.host.session.connections.approvals : null
    delegation: root.host.session ? root.host.session.delegation : null
    servers: root.host.session ? root.host.session.mcp.connections : null
    display: root.host.display
    panels: root.host.panels
}
