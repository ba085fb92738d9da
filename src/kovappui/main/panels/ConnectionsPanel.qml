import QtQuick
import Kovs

// The account's connected accounts and MCP servers.
// Made by the window's panel host when a panel of this kind shows.
ConnectionsView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "connectionsPanel"
    anchors.fill: parent
    model: root.host.session ? root.host.session.connections.connections : null
    mcp: root.host.session ? root.host.session.mcp.connections : null
    kovList: root.host.session ? root.host.session.kovList : null
    panels: root.host.panels
}
