import QtQuick
import QtQuick.Controls.Basic
import Kovs

// The sidebar's create menu: "New Kov" and "New group", each disabled while it may not be made, and below
// a line the reason of the first disabled one.
KeyboardMenu {
    id: root

    required property MainWindowModel window
    property int activeGroups: 0
    readonly property var entries: MainWindowPresentation.createMenuEntries(root.window ? root.window.sidebar.activeCount : 0, root.activeGroups, true)
    readonly property string note: MainWindowPresentation.createMenuNote(root.window ? root.window.sidebar.activeCount : 0, root.activeGroups, true)

    padding: Theme.menuPadding

    background: Rectangle {
        implicitWidth: Theme.menuWidth + Theme.spacingXLarge * 2
        radius: Theme.cardRadius
        color: Theme.surface
        border.width: Theme.lineWidth
        border.color: Theme.hairline
    }

    AccountMenuItem {
        objectName: "newKovEntry"
        text: root.entries[0].title
        symbol: root.entries[0].symbol
        enabled: root.entries[0].enabled
        Accessible.description: root.entries[0].reason
        shortcutText: MainWindowPresentation.newKovShortcut
        onTriggered: root.window.editorFlow.startNewKov()
    }

    AccountMenuItem {
        objectName: "newGroupEntry"
        text: root.entries[1].title
        symbol: root.entries[1].symbol
        enabled: root.entries[1].enabled
        Accessible.description: root.entries[1].reason
        onTriggered: root.window.sidebar.startNewGroup()
    }

    AccountMenuSeparator {
        visible: root.note.length > 0
    }

    MenuItem {
        objectName: "createMenuNote"
        visible: root.note.length > 0
        height: visible ? implicitHeight : 0
        enabled: false
        leftPadding: Theme.spacing
        rightPadding: Theme.spacing
        topPadding: Theme.spacingTight
        bottomPadding: Theme.spacingTight

        contentItem: CaptionText {
            text: root.note
            width: Theme.menuWidth
        }

        background: Item {
        }
    }
}
