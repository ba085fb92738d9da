import QtQuick
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// A group's actions: Group settings, then Archive or Restore, and Delete Permanently. Archive and Delete
// ask first; Restore does not.
KeyboardMenu {
    id: root

    // The main window's model (MainWindowModel, of the Kovs module, which imports this one).
    required property var window
    required property GroupScreen screen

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
        onTriggered: root.window.editorFlow.requestGroupArchive(root.screen.groupId, false)
    }

    AccountMenuItem {
        objectName: "restoreGroupEntry"
        visible: root.screen.isArchived
        height: visible ? implicitHeight : 0
        text: GroupPresentation.restore
        symbol: "arrow.triangle.2.circlepath"
        onTriggered: root.window.editorFlow.restoreGroup(root.screen.groupId)
    }

    AccountMenuItem {
        objectName: "deleteGroupEntry"
        text: GroupPresentation.deletePermanently
        symbol: "trash"
        onTriggered: root.window.editorFlow.requestGroupDelete(root.screen.groupId, false)
    }
}
