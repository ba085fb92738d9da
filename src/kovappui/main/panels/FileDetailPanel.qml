import QtQuick
import Kovs

// One file's details.
// Made by the window's panel host when a panel of this kind shows.
FileDetailView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "fileDetailPanel"
    anchors.fill: parent
    files: root.host.session ? root.host.session.files.library : null
    panels: root.host.panels
}
