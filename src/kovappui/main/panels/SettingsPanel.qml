import QtQuick
import Kovs

// The account settings: they load the account's sign-in methods each time the panel opens.
// Made by the window's panel host when a panel of this kind shows.
AccountSettingsView {
    id: root

    // The main view the panel stands in: the account, the app-wide models and the window's panels.
    required property MainView host
    // The shown panel's row: its id and the model it carries (null for a kind that carries none).
    required property string panelId
    required property QtObject panelModel

    objectName: "settingsPanel"
    anchors.fill: parent
    methods: root.host.session ? root.host.session.signInMethods : null
    push: root.host.push
    display: root.host.display
    budget: root.host.session ? root.host.session.schedule.budget : null
}
