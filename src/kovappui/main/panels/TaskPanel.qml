import QtQuick
import Kovs

// One delegated task: the panel reads the shown panel's task when it opens.
// Made by the window's panel host when a panel of this kind shows.
TaskDetailView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "taskPanel"
    anchors.fill: parent
    feature: root.host.session ? root.host.session.delegation : null
    approvals: root.host.session ? root.host.session.connections.approvals : null
    servers: root.host.session ? root.host.session.mcp.connections : null
    panels: root.host.panels
    // The keys wait in the panel for a control: loaded with none, they go where the user works.
    Component.onCompleted: root.host.panelLoaded(root.loaded)
    onLoadedChanged: root.host.panelLoaded(root.loaded)
}
