pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Groups

// The sidebar's groups, under the Kovs: the "Groups" heading, the new group's draft, the active groups,
// then the archived ones while shown.
ColumnLayout {
    id: root

    // The main window's model (MainWindowModel, of the Kovs module, which imports this one).
    required property var window
    readonly property bool hasContent: groupRows.count > 0 || root.window.sidebar.groupDraft !== null

    // A group's row was clicked.
    signal opened

    spacing: Theme.spacingHair

    CaptionText {
        objectName: "groupsHeading"
        visible: root.hasContent
        Layout.leftMargin: Theme.spacingSmall
        Layout.topMargin: Theme.spacingLarge - Theme.spacingTight
        text: GroupPresentation.groupsSection
        font.family: Theme.monoFamily
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.Heading
    }

    DraftGroupRow {
        visible: root.window.sidebar.groupDraft !== null
        Layout.fillWidth: true
        editor: root.window.sidebar.groupDraft
        selected: root.window.sidebar.selectedIsGroupDraft
        onClicked: root.window.sidebar.selectedKovId = root.window.sidebar.groupDraftId
    }

    Repeater {
        id: groupRows

        model: root.window.sidebar.groupRows

        GroupRow {
            id: groupRow

            Layout.fillWidth: true
            selected: groupRow.groupId === root.window.sidebar.selectedKovId
            onClicked: {
                root.window.sidebar.selectedKovId = groupRow.groupId;
                root.opened();
            }
        }
    }
}
