import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// The group editor: the name with its character count and error, the members and the lead, the group's
// actions (for a group that exists), the save error, and Cancel and Create group or Save in the footer.
// In the main area it makes a new group (Escape cancels while no side panel is open); in the side panel it
// changes an existing one and closes when saved.
Item {
    id: root

    required property GroupEditorModel editor
    // The group's id in the side panel; empty for a new group in the main area.
    readonly property string groupId: root.editor ? root.editor.groupId : ""
    readonly property bool inPanel: root.groupId.length > 0
    // A new group's form: Escape cancels it (no side panel or question stands in front of it).
    property bool cancelsOnEscape: false

    // What the form's buttons ask of whoever holds the group: Cancel, Create group or Save, and the group's
    // actions (Archive and Delete ask first).
    signal cancelRequested
    signal saveRequested
    signal restoreRequested
    signal archiveRequested
    signal deleteRequested

    Shortcut {
        sequence: "Escape"
        enabled: !root.inPanel && root.visible && root.cancelsOnEscape
        onActivated: root.cancelRequested()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        VerticalScrollView {
            id: scroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

            ColumnLayout {
                id: column

                x: Theme.spacingLarge
                y: Theme.spacingLarge
                width: scroll.availableWidth - 2 * Theme.spacingLarge
                spacing: Theme.spacingLarge

                FormSection {
                    Layout.fillWidth: true
                    header: GroupPresentation.nameHeader
                    footer: root.editor ? GroupPresentation.nameFooter(root.editor.nameLength) : ""

                    WorkbenchField {
                        id: nameField

                        objectName: "groupNameField"
                        Layout.fillWidth: true
                        focus: true
                        text: root.editor ? root.editor.name : ""
                        placeholderText: GroupPresentation.nameHeader
                        Accessible.name: GroupPresentation.nameAccessibleName
                        onTextEdited: root.editor.name = text
                        Component.onCompleted: nameField.forceActiveFocus()
                    }

                    CaptionText {
                        objectName: "groupNameError"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: root.editor ? root.editor.nameError : ""
                        color: Theme.alert
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: GroupPresentation.membersHeader
                    footer: root.editor ? GroupPresentation.membersFooter(root.editor.memberCountText) : ""

                    GroupMemberPicker {
                        Layout.fillWidth: true
                        editor: root.editor
                    }
                }

                FormSection {
                    objectName: "groupActionsSection"
                    visible: root.inPanel
                    Layout.fillWidth: true
                    footer: GroupPresentation.actionsFooter

                    SecondaryButton {
                        objectName: "restoreGroupButton"
                        visible: root.editor !== null && root.editor.isArchived
                        text: GroupPresentation.restoreGroup
                        onClicked: root.restoreRequested()
                    }

                    SecondaryButton {
                        objectName: "archiveGroupButton"
                        visible: root.editor === null || !root.editor.isArchived
                        text: GroupPresentation.archiveGroup
                        onClicked: root.archiveRequested()
                    }

                    DestructiveButton {
                        objectName: "deleteGroupButton"
                        text: GroupPresentation.deleteGroup
                        onClicked: root.deleteRequested()
                    }
                }

                FormSection {
                    objectName: "groupSaveError"
                    visible: root.editor !== null && root.editor.errorMessage.length > 0
                    Layout.fillWidth: true

                    BodyText {
                        Layout.fillWidth: true
                        text: root.editor ? root.editor.errorMessage : ""
                        color: Theme.alert
                        Accessible.name: GroupPresentation.errorAccessibleName(text)
                    }
                }
            }
        }

        Hairline {
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.cardPadding
            spacing: Theme.cardPadding

            Item {
                Layout.fillWidth: true
            }

            Spinner {
                visible: root.editor !== null && root.editor.isSaving
                size: Theme.spinnerSmall
            }

            SecondaryButton {
                objectName: "groupCancelButton"
                text: GroupPresentation.cancel
                onClicked: root.cancelRequested()
            }

            PrimaryButton {
                objectName: "groupSaveButton"
                text: GroupPresentation.saveTitle(root.editor ? root.editor.isCreate : true)
                enabled: root.editor !== null && root.editor.canSave
                onClicked: root.saveRequested()
            }
        }
    }
}
