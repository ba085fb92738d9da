import QtQuick
import Kovs

// A Kov's connected apps: the panel makes its own models for the shown panel's Kov.
// Made by the window's panel host when a panel of this kind shows.
KovConnectionsView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "kovConnectionsPanel"
    anchors.fill: parent
    feature: root.host.session ? root.host.session.connections : null
    mcp: root.host.session ? root.host.session.mcp : null
    panels: root.host.panels
}
