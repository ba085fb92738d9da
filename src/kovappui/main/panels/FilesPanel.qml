import QtQuick
import Kovs

// The account's files.
// Made by the window's panel host when a panel of this kind shows.
FilesView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "filesPanel"
    anchors.fill: parent
    files: root.host.session ? root.host.session.files.library : null
    panels: root.host.panels
    // The keys wait in the panel for a file's row: loaded with none, they go where the user works.
    Component.onCompleted: root.host.panelLoaded(root.loaded)
    onLoadedChanged: root.host.panelLoaded(root.loaded)
}
