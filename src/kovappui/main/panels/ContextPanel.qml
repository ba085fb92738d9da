import QtQuick
import Kovs

// "Why this reply?" for one run: the panel carries the run's context model.
// Made by the window's panel host when a panel of this kind shows.
RunContextView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "contextPanel"
    anchors.fill: parent
    presentation: RunContextPresentation {
        model: root.panelModel as RunContextModel
    }
    // The keys wait in the panel for a control: loaded with none, they go where the user works.
    Component.onCompleted: root.host.panelLoaded(root.loaded)
    onLoadedChanged: root.host.panelLoaded(root.loaded)
}
