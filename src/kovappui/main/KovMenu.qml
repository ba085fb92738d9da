import QtQuick
import Kovs

// The selected Kov's menu in its title bar: Routines, Edit Kov, then Archive or Restore, and Delete
// Permanently.
KeyboardMenu {
    id: root

    required property MainWindowModel window
    property string kovId
    property bool archived: false

    objectName: "kovMenu"
    padding: Theme.menuPadding

    background: Rectangle {
        implicitWidth: Theme.menuWidth
        radius: Theme.cardRadius
        color: Theme.surface
        border.width: Theme.lineWidth
        border.color: Theme.hairline
    }

    // qmllint disable unqualified
    AccountMenuItem {
        objectName: "routinesEntry"
        text: MainWindowPresentation.routines
        symbol: "clock"
        onTriggered: root.window.editorFlow.openKovPanel(InspectorPanel.Routines)
    }
    // qmllint enable unqualified

    AccountMenuItem {
        objectName: "editKovEntry"
        text: MainWindowPresentation.editKov
        symbol: "square.and.pencil"
        onTriggered: root.window.editorFlow.editKov(root.kovId)
    }

    AccountMenuSeparator {
    }

    AccountMenuItem {
        objectName: "archiveKovEntry"
        visible: !root.archived
        height: visible ? implicitHeight : 0
        text: MainWindowPresentation.archiveKov
        symbol: "archivebox"
        onTriggered: root.window.editorFlow.requestArchive(root.kovId)
    }

    AccountMenuItem {
        objectName: "restoreKovEntry"
        visible: root.archived
        height: visible ? implicitHeight : 0
        text: MainWindowPresentation.restore
        symbol: "arrow.triangle.2.circlepath"
        onTriggered: root.window.editorFlow.restore(root.kovId)
    }

    AccountMenuItem {
        objectName: "deleteKovEntry"
        text: MainWindowPresentation.deleteKov
        symbol: "trash"
        onTriggered: root.window.editorFlow.requestDelete(root.kovId)
    }
}
