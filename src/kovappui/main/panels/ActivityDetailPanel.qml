import QtQuick
import Kovs

// One activity item's detail: the panel carries what the item leads to.
// Made by the window's panel host when a panel of this kind shows.
ActivityDetailView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "activityDetailPanel"
    anchors.fill: parent
    detail: root.panelModel as ActivityDetailScreen
    kovs: root.host.session ? root.host.session.kovs : null
    schedule: root.host.session ? root.host.session.schedule : null
    catalog: root.host.session ? root.host.session.modelChoice.catalog : null
    approvals: root.host.session ? root.host.session.connections.approvals : null
    delegation: root.host.session ? root.host.session.delegation : null
    servers: root.host.session ? root.host.session.mcp.connections : null
    display: root.host.display
    panels: root.host.panels
    // It carries what it shows: with nothing to press in it, the keys go where the user works.
    Component.onCompleted: root.host.panelLoaded(true)
}
