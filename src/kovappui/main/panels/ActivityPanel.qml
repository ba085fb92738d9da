import QtQuick
import Kovs

// The activity feed.
// Made by the window's panel host when a panel of this kind shows.
ActivityView {
    id: root

    // The main view the panel stands in: the account, the app and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "activityPanel"
    anchors.fill: parent
    session: root.host.session
    push: root.host.app ? root.host.app.push : null
    link: root.host.app ? root.host.app.activityLink : null
    panels: root.host.panels
}
