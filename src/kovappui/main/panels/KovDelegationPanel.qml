import QtQuick
import Kovs

// Which Kovs a Kov may ask: the panel makes its own model for the shown panel's Kov.
// Made by the window's panel host when a panel of this kind shows.
KovDelegationView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "kovDelegationPanel"
    anchors.fill: parent
    feature: root.host.session ? root.host.session.delegation : null
    panels: root.host.panels
}
