import QtQuick
import Kovs

// The activity feed.
// Made by the window's panel host when a panel of this kind shows.
ActivityView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "activityPanel"
    anchors.fill: parent
    schedule: root.host.session ? root.host.session.schedule : null
    approvals: root.host.session ? root.host.session.connections.approvals : null
    push: root.host.push
    link: root.host.activityLink
    panels: root.host.panels
    // The keys wait in the panel for a control: loaded with none, they go where the user works.
    Component.onCompleted: root.host.panelLoaded(root.loaded)
    onLoadedChanged: root.host.panelLoaded(root.loaded)
}
