import QtQuick
import Kovs

// The files a Kov may read.
// Made by the window's panel host when a panel of this kind shows.
KovFilesView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "kovFilesPanel"
    anchors.fill: parent
    feature: root.host.session ? root.host.session.files : null
    panels: root.host.panels
    // The keys wait in the panel for a control: loaded with none, they go where the user works.
    Component.onCompleted: root.host.panelLoaded(root.loaded)
    onLoadedChanged: root.host.panelLoaded(root.loaded)
}
