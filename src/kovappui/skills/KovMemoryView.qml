pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Skills

// One Kov's memory: the switch, the records with Edit and Delete, the flagged records, the edit sheet
// with its counter, and the conflict section when another device overtook an edit.
Item {
    id: root

    property KovMemoryModel model
    // The panel's words and view state; a scene opens the edit sheet through it.
    readonly property KovMemoryScreen screen: screen

    KovMemoryScreen {
        id: screen

        model: root.model
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingLarge

            FormSection {
                Layout.fillWidth: true
                footer: screen.memoryFooter

                SettingsCheckBox {
                    objectName: "useMemorySwitch"
                    text: screen.text("useMemory")
                    checked: root.model ? root.model.enabled : true
                    enabled: root.model !== null && !root.model.isTogglingEnabled
                    onToggled: screen.setEnabled(checked)
                }
            }

            Notice {
                Layout.fillWidth: true
                visible: root.model !== null && root.model.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.model ? root.model.errorMessage : ""
            }

            FormSection {
                objectName: "memoryConflictSection"
                Layout.fillWidth: true
                visible: screen.showsConflict
                header: screen.text("conflictHeader")

                BodyText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: screen.conflictText
                }

                CaptionText {
                    visible: !screen.conflictIsDeleted
                    font.bold: true
                    text: screen.text("onServer")
                }

                BodyText {
                    Layout.fillWidth: true
                    visible: !screen.conflictIsDeleted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: screen.serverContent
                }

                CaptionText {
                    font.bold: true
                    text: screen.text("yourEdit")
                }

                BodyText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: screen.mineContent
                }

                CaptionText {
                    visible: !screen.conflictIsDeleted
                    text: screen.text("mergedText")
                }

                WorkbenchEditor {
                    objectName: "mergedEditor"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.instructionsHeight / 2
                    visible: !screen.conflictIsDeleted
                    minimumHeight: Theme.instructionsHeight / 2
                    accessibleName: screen.text("mergedText")
                    text: screen.merged
                    onEdited: text => screen.merged = text
                }

                CaptionText {
                    Layout.fillWidth: true
                    visible: screen.recreateNote.length > 0
                    wrapMode: Text.Wrap
                    color: Theme.emberText
                    text: screen.recreateNote
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.spacing

                    SecondaryButton {
                        objectName: "saveMergedButton"
                        visible: !screen.conflictIsDeleted
                        enabled: screen.canSaveMerged
                        text: screen.text("saveMerged")
                        onClicked: screen.saveMerged()
                    }

                    SecondaryButton {
                        visible: !screen.conflictIsDeleted
                        enabled: !screen.isResolving
                        text: screen.text("keepMine")
                        onClicked: screen.keepMine()
                    }

                    SecondaryButton {
                        visible: !screen.conflictIsDeleted
                        enabled: !screen.isResolving
                        text: screen.text("useServer")
                        onClicked: screen.useServer()
                    }

                    PrimaryButton {
                        objectName: "saveAsNewButton"
                        visible: screen.conflictIsDeleted
                        enabled: !screen.isResolving
                        text: screen.text("saveAsNew")
                        onClicked: screen.keepMine()
                    }

                    SecondaryButton {
                        objectName: "discardEditButton"
                        visible: screen.conflictIsDeleted
                        enabled: !screen.isResolving
                        text: screen.text("discard")
                        onClicked: screen.discard()
                    }
                }
            }

            FormSection {
                objectName: "flaggedSection"
                Layout.fillWidth: true
                visible: screen.flaggedGroups.count > 0
                header: screen.text("flaggedHeader")
                footer: screen.text("flaggedFooter")

                Repeater {
                    model: screen.flaggedGroups

                    ColumnLayout {
                        id: group

                        required property string reason
                        required property MemoryRowListModel records

                        Layout.fillWidth: true
                        spacing: Theme.spacingTight

                        Notice {
                            Layout.fillWidth: true
                            symbol: "exclamationmark.circle"
                            color: Theme.emberText
                            text: group.reason
                        }

                        Repeater {
                            model: group.records

                            RowLayout {
                                id: flagged

                                required property string recordId
                                required property string content

                                Layout.fillWidth: true

                                BodyText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.pointSize: Theme.calloutSize
                                    text: flagged.content
                                }

                                SecondaryButton {
                                    text: screen.text("edit")
                                    onClicked: screen.edit(flagged.recordId)
                                }

                                SecondaryButton {
                                    text: screen.text("delete")
                                    onClicked: {
                                        deleteConfirmation.recordId = flagged.recordId;
                                        deleteConfirmation.shown = true;
                                    }
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: screen.recordsHeader
                footer: root.model ? root.model.injectedCharsText : ""

                CaptionText {
                    Layout.fillWidth: true
                    visible: screen.showsEmptyState
                    wrapMode: Text.Wrap
                    text: screen.text("empty")
                }

                // qmllint disable unqualified
                Repeater {
                    model: screen.rows

                    ColumnLayout {
                        id: recordRow

                        required property string recordId
                        required property string content
                        required property string detail
                        required property string note
                        required property bool saving

                        Layout.fillWidth: true
                        spacing: Theme.spacingTight
                        Accessible.role: Accessible.Grouping
                        Accessible.name: recordRow.content

                        TextEdit {
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            color: Theme.text
                            font.pointSize: Theme.bodySize
                            text: recordRow.content
                        }

                        CaptionText {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: recordRow.detail
                        }

                        CaptionText {
                            Layout.fillWidth: true
                            visible: recordRow.note.length > 0
                            wrapMode: Text.Wrap
                            color: Theme.emberText
                            text: recordRow.note
                        }

                        RowLayout {
                            SecondaryButton {
                                objectName: "editMemoryButton"
                                text: screen.text("edit")
                                onClicked: screen.edit(recordRow.recordId)
                            }

                            SecondaryButton {
                                text: screen.text("delete")
                                onClicked: {
                                    deleteConfirmation.recordId = recordRow.recordId;
                                    deleteConfirmation.shown = true;
                                }
                            }

                            Spinner {
                                visible: recordRow.saving
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }

        }
    }

    // The edit sheet: modal over the window while a record is being edited. Escape and Cancel close it
    // without saving.
    Sheet {
        id: sheet

        objectName: "memoryEditSheet"
        parent: root.Window.window ? root.Window.window.contentItem : root
        width: Math.max(Theme.memorySheetWidth, Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingXLarge : Theme.memorySheetWidth))
        minimumHeight: Theme.sheetMinHeight
        padding: Theme.spacingXLarge
        closePolicy: Popup.CloseOnEscape
        visible: screen.isEditing
        onOpened: memoryEditor.textArea.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            if (screen.isEditing)
                screen.cancelEdit();
        }

        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingLarge

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                SecondaryButton {
                    objectName: "cancelMemoryButton"
                    text: screen.text("cancel")
                    onClicked: screen.cancelEdit()
                }

                HeadingText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.text("editTitle")
                }

                PrimaryButton {
                    objectName: "saveMemoryButton"
                    text: screen.text("save")
                    enabled: screen.canSaveDraft
                    onClicked: screen.saveDraft()
                }
            }

            WorkbenchEditor {
                id: memoryEditor

                objectName: "memoryEditor"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.instructionsHeight
                minimumHeight: Theme.instructionsHeight
                accessibleName: screen.text("memoryText")
                text: screen.draft
                onEdited: text => screen.draft = text
            }

            CaptionText {
                objectName: "memoryCounter"
                Layout.fillWidth: true
                text: screen.counterText
            }

            CaptionText {
                objectName: "memoryProblem"
                Layout.fillWidth: true
                visible: screen.problemText.length > 0
                wrapMode: Text.Wrap
                color: Theme.emberText
                text: screen.problemText
            }

            Notice {
                objectName: "memorySheetError"
                Layout.fillWidth: true
                visible: screen.sheetError.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: screen.sheetError
            }
        }
    }

    ConfirmationDialog {
        id: deleteConfirmation

        property string recordId

        title: screen.text("deleteTitle")
        message: screen.text("deleteMessage")
        confirmText: screen.text("delete")
        destructive: true
        onConfirmed: {
            deleteConfirmation.shown = false;
            screen.remove(deleteConfirmation.recordId);
        }
        onDismissed: deleteConfirmation.shown = false
    }
}
