pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// An approval card's edit form: an issue's title and body, or one field per argument of an MCP call whose inputs
// are all text, each with the note that saving makes a new version. Shows only while the card edits.
//
//   ApprovalEditForm {
//       form: card.editForm // the card's ApprovalEditFormPresentation
//   }
ColumnLayout {
    id: root

    required property ApprovalEditFormPresentation form

    // The keys go to the form's first field.
    function focusFirst() {
        if (root.form.showsMcpForm) {
            const first = mcpFields.itemAt(0) as McpArgumentField;
            if (first)
                first.takeFocus();
        } else {
            titleField.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    visible: root.form.showsEditForm
    spacing: Theme.spacingSmall

    // Escape in the form is Cancel, and goes no further: the window's Escape shortcut, which leaves the shown
    // panel, does not see it.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
    Keys.onEscapePressed: event => {
        root.form.cancelEdit();
        event.accepted = true;
    }

    ColumnLayout {
        objectName: "approvalEditForm"
        visible: root.form.showsIssueForm
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        // Labelled as the rows it replaces: a placeholder goes once the field holds text.
        CaptionText {
            text: root.form.titleLabel
            font.pointSize: Theme.captionSize
        }

        WorkbenchField {
            id: titleField

            objectName: "approvalTitleField"
            Layout.fillWidth: true
            placeholderText: root.form.titlePlaceholder
            text: root.form.editTitle
            Accessible.name: root.form.titleAccessibleName
            onTextEdited: root.form.editTitle = text
        }

        CaptionText {
            text: root.form.bodyLabel
            font.pointSize: Theme.captionSize
        }

        WorkbenchEditor {
            objectName: "approvalBodyEditor"
            Layout.fillWidth: true
            minimumHeight: Theme.textHeightBody
            text: root.form.editBody
            accessibleName: root.form.bodyAccessibleName
            onEdited: text => root.form.editBody = text
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.form.newVersionNote
            font.pointSize: Theme.captionSize
        }
    }

    // Editing an MCP call whose inputs are all text: one field per argument, by key.
    ColumnLayout {
        objectName: "approvalMcpEditForm"
        visible: root.form.showsMcpForm
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        Repeater {
            id: mcpFields

            model: root.form.showsMcpForm ? root.form.mcpEditFields : null

            McpArgumentField {
                required text

                Layout.fillWidth: true
                onEdited: value => root.form.setMcpField(key, value)
            }
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.form.newVersionNote
            font.pointSize: Theme.captionSize
        }
    }
}
