import QtQuick
import Kovs

// One skill: the panel carries its model (the library is the account's).
// Made by the window's panel host when a panel of this kind shows.
SkillDetailView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "skillDetailPanel"
    anchors.fill: parent
    model: root.panelModel as SkillDetailModel
    feature: root.host.session ? root.host.session.skills : null
    panels: root.host.panels
}
