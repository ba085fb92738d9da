import QtQuick
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// A group's actions: Group settings, then Archive or Restore, and Delete Permanently. Archive and Delete
// ask first; Restore does not.
KeyboardMenu {
    id: root

    required property GroupScreen screen

    // Archive and Delete, which ask first, and Restore go to whoever carries them out.
    signal archiveRequested
    signal restoreRequested
    signal deleteRequested

    objectName: "groupMenu"
    padding: Theme.menuPadding
    focus: true

    background: Rectangle {
        implicitWidth: Theme.menuWidth
        radius: Theme.cardRadius
        color: Theme.surface
        border.width: Theme.lineWidth
        border.color: Theme.hairline
    }

    AccountMenuItem {
        objectName: "groupSettingsEntry"
        text: GroupPresentation.groupSettings
        symbol: "square.and.pencil"
        onTriggered: root.screen.openSettings()
    }

    AccountMenuSeparator {
    }

    AccountMenuItem {
        objectName: "archiveGroupEntry"
        visible: !root.screen.isArchived
        height: visible ? implicitHeight : 0
        text: GroupPresentation.archive
        symbol: "archivebox"
        onTriggered: root.archiveRequested()
    }

    AccountMenuItem {
        objectName: "restoreGroupEntry"
        visible: root.screen.isArchived
        height: visible ? implicitHeight : 0
        text: GroupPresentation.restore
        symbol: "arrow.triangle.2.circlepath"
        onTriggered: root.restoreRequested()
    }

    AccountMenuItem {
        objectName: "deleteGroupEntry"
        text: GroupPresentation.deletePermanently
        symbol: "trash"
        onTriggered: root.deleteRequested()
    }
}
