pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Skills

// The skill editor: every field of the definition, its problems, the review toggle for a new skill, the
// newer-revision section, and Cancel and Save in the footer. A save closes this panel only.
Item {
    id: root

    property SkillEditorModel editor
    property PanelRouter panels
    property string panelId

    SkillEditorScreen {
        id: screen

        editor: root.editor
        panels: root.panels
        panelId: root.panelId
    }

    // Saves as Save does, from anywhere in the panel, as in the Kov editor.
    Shortcut {
        sequence: WindowPresentation.saveShortcut
        enabled: root.visible && root.Window.window !== null && root.editor !== null && root.editor.canSave
        onActivated: screen.save()
    }

    VerticalScrollView {
            id: scroll

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

            ColumnLayout {
                id: column

                x: Theme.spacingLarge
                y: Theme.spacingLarge
                width: scroll.width - 2 * Theme.spacingLarge
                spacing: Theme.spacingLarge

                Notice {
                    Layout.fillWidth: true
                    visible: screen.sourceNote.length > 0
                    symbol: "sparkles"
                    text: screen.sourceNote
                }

                FormSection {
                    objectName: "conflictSection"
                    Layout.fillWidth: true
                    visible: root.editor !== null && root.editor.hasConflict
                    header: screen.text("conflictHeader")
                    // Each conflict starts with the other revision folded.
                    onVisibleChanged: seeServer.open = false

                    BodyText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: screen.conflictText
                    }

                    // The revision saved elsewhere, folded until the user opens it.
                    DisclosureButton {
                        id: seeServer

                        objectName: "seeServerRevision"
                        text: screen.seeServerText
                        onClicked: seeServer.open = !seeServer.open
                    }

                    Repeater {
                        model: seeServer.open ? screen.conflictDefinition : null

                        SkillDefinitionBlock {
                            required property string label
                            required property string value

                            Layout.fillWidth: true
                            title: label
                            text: value
                        }
                    }

                    SecondaryButton {
                        objectName: "useServerButton"
                        text: screen.useServerText
                        onClicked: root.editor.useServerVersion()
                    }

                    SecondaryButton {
                        objectName: "keepMineButton"
                        text: screen.text("keepMine")
                        onClicked: root.editor.keepMyEdit()
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("name")

                    WorkbenchField {
                        objectName: "skillNameField"
                        Layout.fillWidth: true
                        focus: true
                        placeholderText: screen.text("name")
                        Accessible.name: screen.text("skillName")
                        text: root.editor ? root.editor.name : ""
                        onTextEdited: root.editor.name = text
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("purpose")

                    WorkbenchEditor {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.textHeightShort
                        minimumHeight: Theme.textHeightShort
                        accessibleName: screen.text("purpose")
                        text: root.editor ? root.editor.descriptionText : ""
                        onEdited: text => {
                            if (root.editor && root.editor.descriptionText !== text)
                                root.editor.descriptionText = text;
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("whenToUse")

                    WorkbenchEditor {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.textHeightShort
                        minimumHeight: Theme.textHeightShort
                        accessibleName: screen.text("whenToUse")
                        text: root.editor ? root.editor.whenToUse : ""
                        onEdited: text => {
                            if (root.editor && root.editor.whenToUse !== text)
                                root.editor.whenToUse = text;
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("inputs")
                    footer: screen.text("inputsFooter")

                    Repeater {
                        model: root.editor ? root.editor.inputRows : null

                        ColumnLayout {
                            id: inputRow

                            required property int inputId
                            required property string name
                            required property string label
                            required property bool isRequired
                            required property int kindIndex

                            Layout.fillWidth: true
                            spacing: Theme.spacingCompact

                            WorkbenchField {
                                Layout.fillWidth: true
                                placeholderText: screen.text("inputName")
                                Accessible.name: screen.text("inputName")
                                text: inputRow.name
                                onTextEdited: root.editor.setInputName(inputRow.inputId, text)
                            }

                            WorkbenchField {
                                Layout.fillWidth: true
                                placeholderText: screen.text("inputLabel")
                                Accessible.name: screen.text("inputLabel")
                                text: inputRow.label
                                onTextEdited: root.editor.setInputLabel(inputRow.inputId, text)
                            }

                            ChoiceBox {
                                Accessible.name: screen.text("kind")
                                model: screen.inputKinds
                                textRole: "label"
                                valueRole: "value"
                                currentIndex: inputRow.kindIndex
                                onActivated: root.editor.setInputKind(inputRow.inputId, currentValue)
                            }

                            SettingsCheckBox {
                                text: screen.text("required")
                                checked: inputRow.isRequired
                                onToggled: root.editor.setInputRequired(inputRow.inputId, checked)
                            }

                            DestructiveButton {
                                text: screen.text("removeInput")
                                onClicked: root.editor.removeInput(inputRow.inputId)
                            }
                        }
                    }

                    SecondaryButton {
                        objectName: "addInputButton"
                        text: screen.text("addInput")
                        onClicked: root.editor.addInput()
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("instructions")

                    WorkbenchEditor {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.instructionsHeight
                        accessibleName: screen.text("instructions")
                        text: root.editor ? root.editor.instructions : ""
                        onEdited: text => {
                            if (root.editor && root.editor.instructions !== text)
                                root.editor.instructions = text;
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("validationSteps")
                    footer: screen.text("validationFooter")

                    WorkbenchEditor {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.textHeightMedium
                        minimumHeight: Theme.textHeightMedium
                        accessibleName: screen.text("validationSteps")
                        text: root.editor ? root.editor.validationStepsText : ""
                        onEdited: text => {
                            if (root.editor && root.editor.validationStepsText !== text)
                                root.editor.validationStepsText = text;
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("expectedOutput")

                    WorkbenchEditor {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.textHeightMedium
                        minimumHeight: Theme.textHeightMedium
                        accessibleName: screen.text("expectedOutput")
                        text: root.editor ? root.editor.expectedOutput : ""
                        onEdited: text => {
                            if (root.editor && root.editor.expectedOutput !== text)
                                root.editor.expectedOutput = text;
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: screen.text("needs")
                    footer: screen.text("needsFooter")

                    Repeater {
                        model: screen.capabilities

                        SettingsCheckBox {
                            required property string label
                            required property string value

                            text: label
                            checked: root.editor ? root.editor.validationMessages && root.editor.hasCapability(value) : false
                            onToggled: root.editor.setCapabilityEnabled(value, checked)
                        }
                    }
                }

                FormSection {
                    objectName: "problemsSection"
                    Layout.fillWidth: true
                    visible: root.editor !== null && root.editor.validationMessages.length > 0

                    Repeater {
                        model: root.editor ? root.editor.validationMessages : []

                        CaptionText {
                            required property string modelData

                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: Theme.emberText
                            text: modelData
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    visible: root.editor !== null && !root.editor.isEditing
                    footer: screen.text("reviewFooter")

                    SettingsCheckBox {
                        objectName: "reviewedToggle"
                        text: screen.text("reviewed")
                        checked: root.editor ? root.editor.reviewed : false
                        onToggled: root.editor.reviewed = checked
                    }
                }

                Notice {
                    Layout.fillWidth: true
                    visible: root.editor !== null && root.editor.errorMessage.length > 0
                    symbol: "exclamationmark.triangle"
                    color: Theme.alert
                    text: root.editor ? root.editor.errorMessage : ""
                }
            }
        }

    ColumnLayout {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0

        Hairline {
            Layout.fillWidth: true
        }

        // Why Save is off, or why the last save failed, right above it: the problems, the review toggle
        // and the error sit at the foot of the form, often out of view.
        CaptionText {
            objectName: "saveNote"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing
            Layout.rightMargin: Theme.spacing
            Layout.topMargin: Theme.spacing
            visible: text.length > 0
            text: screen.saveNote
            color: screen.saveNoteIsAlert ? Theme.alert : Theme.emberText
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing
            spacing: Theme.spacing

            Item {
                Layout.fillWidth: true
            }

            SecondaryButton {
                objectName: "cancelSkillButton"
                text: screen.text("cancel")
                onClicked: screen.cancel()
            }

            Spinner {
                visible: root.editor !== null && root.editor.isSaving
            }

            PrimaryButton {
                objectName: "saveSkillButton"
                text: screen.saveText
                enabled: root.editor !== null && root.editor.canSave
                onClicked: screen.save()
            }
        }
    }
}
