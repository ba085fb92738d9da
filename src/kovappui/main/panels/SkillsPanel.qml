import QtQuick
import Kovs

// The account's skill library.
// Made by the window's panel host when a panel of this kind shows.
SkillsView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "skillsPanel"
    anchors.fill: parent
    feature: root.host.session ? root.host.session.skills : null
    panels: root.host.panels
}
