pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// The sidebar's groups, under the Kovs: the "Groups" heading, the new group's draft, the active groups,
// then the archived ones while shown.
ColumnLayout {
    id: root

    // The group rows, and the unsaved new group's editor and row id (null while there is none).
    required property GroupRowsModel rows
    property GroupEditorModel draft: null
    property string draftId
    // The selected row's id.
    property string selectedId
    // The sidebar's list has the keys: its arrow keys move the selection through these rows too, and the
    // selected one shows the focus ring.
    property bool listHasKeys: false
    readonly property bool hasContent: groupRows.count > 0 || root.draft !== null

    // A row was clicked: the window selects it by its id.
    signal selectRequested(string id)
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
        visible: root.draft !== null
        Layout.fillWidth: true
        editor: root.draft
        selected: root.draft !== null && root.selectedId === root.draftId
        showsFocus: root.listHasKeys && selected
        onClicked: root.selectRequested(root.draftId)
    }

    Repeater {
        id: groupRows

        model: root.rows

        GroupRow {
            id: groupRow

            Layout.fillWidth: true
            selected: groupRow.groupId === root.selectedId
            showsFocus: root.listHasKeys && groupRow.selected
            onClicked: {
                root.selectRequested(groupRow.groupId);
                root.opened();
            }
        }
    }
}
