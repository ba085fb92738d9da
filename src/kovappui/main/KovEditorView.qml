pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs

// The Kov editor panel, for a new Kov and for one that exists: the name and the instructions with their
// character counts and field errors, the model section, the rows that lead to the Kov's other settings
// (edit only), and Cancel and Save in the footer. Ctrl+S saves, or takes the keys to the field in the way.
Item {
    id: root

    required property KovEditorModel editor
    required property MainWindowModel window

    // The Kov's access settings, shown as the values of their rows; none for a new Kov.
    KovAccessSummary {
        id: accessSummary
    }

    Component.onCompleted: {
        if (root.editor && !root.editor.isCreate && root.window)
            accessSummary.open(root.window.session ? root.window.session.connections : null, root.window.panels.currentKovId);
    }

    // Ctrl+S saves; where a field stands in the way, the keys go to it (the name, then the instructions), so
    // that what is typed next goes where its error is.
    Shortcut {
        sequence: KovEditorPresentation.saveShortcut
        enabled: root.visible && root.Window.window !== null && root.editor !== null && !root.editor.isSaving
        onActivated: {
            if (root.editor.nameError.length > 0)
                nameField.forceActiveFocus(Qt.TabFocusReason);
            else if (root.editor.instructionsError.length > 0)
                instructionsEditor.textArea.forceActiveFocus(Qt.TabFocusReason);
            else
                root.window.editorFlow.saveEditor();
        }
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
                    header: KovEditorPresentation.nameLabel
                    footer: root.editor ? KovEditorPresentation.nameFooter(root.editor.name) : ""

                    WorkbenchField {
                        id: nameField

                        objectName: "nameField"
                        Layout.fillWidth: true
                        text: root.editor ? root.editor.name : ""
                        placeholderText: KovEditorPresentation.namePlaceholder
                        enabled: root.editor !== null && !root.editor.isSaving
                        Accessible.name: KovEditorPresentation.nameLabel
                        onTextEdited: root.editor.name = text
                        onAccepted: root.window.editorFlow.saveEditor()
                    }

                    CaptionText {
                        objectName: "nameError"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: root.editor ? KovEditorPresentation.fieldError(root.editor.nameError, root.editor.isUntouched) : ""
                        color: Theme.emberText
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: KovEditorPresentation.instructionsLabel
                    footer: root.editor ? KovEditorPresentation.instructionsFooter(root.editor.instructions) : ""

                    WorkbenchEditor {
                        id: instructionsEditor

                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.instructionsHeight
                        minimumHeight: Theme.instructionsHeight
                        textArea.objectName: "instructionsField"
                        text: root.editor ? root.editor.instructions : ""
                        placeholderText: KovEditorPresentation.instructionsPlaceholder
                        enabled: root.editor !== null && !root.editor.isSaving
                        accessibleName: KovEditorPresentation.instructionsLabel
                        onEdited: text => {
                            if (root.editor && root.editor.instructions !== text)
                                root.editor.instructions = text;
                        }
                    }

                    CaptionText {
                        objectName: "instructionsError"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: root.editor ? KovEditorPresentation.fieldError(root.editor.instructionsError, root.editor.isUntouched) : ""
                        color: Theme.emberText
                    }
                }

                FormSection {
                    objectName: "modelSectionCard"
                    visible: modelSection.count > 0
                    Layout.fillWidth: true
                    header: KovEditorPresentation.modelLabel

                    // A one-row repeater rather than a loader: the section comes and goes with the editor's
                    // choice model, and each row keeps the model it was made with until it goes.
                    Repeater {
                        id: modelSection

                        model: root.editor && root.editor.modelChoice ? [root.editor.modelChoice] : []

                        Item {
                            id: sectionRow

                            required property ModelChoiceModel modelData

                            Layout.fillWidth: true
                            implicitHeight: section.implicitHeight

                            ModelSection {
                                id: section

                                objectName: "modelSection"
                                width: parent.width
                                model: sectionRow.modelData
                            }
                        }
                    }
                }

                FormSection {
                    objectName: "settingsRows"
                    visible: rows.count > 0
                    Layout.fillWidth: true
                    header: KovEditorPresentation.settingsLabel

                    Repeater {
                        id: rows

                        model: root.editor ? KovEditorPresentation.settingsRows(root.editor.isCreate) : []

                        AccessLinkRow {
                            id: rowButton

                            required property var modelData

                            objectName: "settingsRow"
                            Layout.fillWidth: true
                            text: modelData.title
                            // The current setting, for the rows of the Kov's access.
                            value: accessSummary.values.valueOf(modelData.kind)
                            onClicked: root.window.editorFlow.openKovPanel(rowButton.modelData.kind)
                        }
                    }
                }

            }
        }

        Hairline {
        }

        // A failed save says why right above the buttons, where the user just pressed Save, however far
        // the form is scrolled.
        BodyText {
            objectName: "editorError"
            visible: text.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.cardPadding
            Layout.rightMargin: Theme.cardPadding
            Layout.topMargin: Theme.cardPadding
            text: root.editor ? root.editor.errorMessage : ""
            color: Theme.alert
            font.pointSize: Theme.calloutSize
        }

        // The footer: Cancel, the saving spinner, Save.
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
                id: cancelButton

                objectName: "cancelButton"
                text: KovEditorPresentation.cancel
                onClicked: root.window.editorFlow.cancelEditor()
            }

            PrimaryButton {
                id: saveButton

                objectName: "saveButton"
                text: KovEditorPresentation.save
                enabled: root.editor !== null && root.editor.canSave && !root.editor.isSaving
                onClicked: root.window.editorFlow.saveEditor()
            }
        }
    }
}
