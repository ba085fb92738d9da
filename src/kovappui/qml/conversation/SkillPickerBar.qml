import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The skill chosen for the next message, as a chip with a remove button, and the form of its inputs.
// Takes no room while no skill is chosen. Entries go straight to the skill composer.
ColumnLayout {
    id: root

    required property SkillPickerPresentation presentation

    visible: presentation.hasSkill
    spacing: Theme.spacingCompact

    Rectangle {
        id: chip

        implicitWidth: chipRow.implicitWidth + 2 * 10
        implicitHeight: chipRow.implicitHeight + 2 * Theme.spacingTight
        Layout.maximumWidth: root.width
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline
        Accessible.role: Accessible.Grouping
        Accessible.name: root.presentation.skillLabel
        Accessible.description: root.presentation.skillName

        RowLayout {
            id: chipRow

            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: Theme.spacingCompact

            Icon {
                name: "wand.and.stars"
                size: Theme.iconSmall
                color: Theme.text
            }

            Text {
                Layout.fillWidth: true
                text: root.presentation.skillName
                color: Theme.text
                font.pointSize: Theme.calloutSize
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }

            AbstractButton {
                id: remove

                implicitWidth: Theme.iconMedium
                implicitHeight: Theme.iconMedium
                Accessible.role: Accessible.Button
                Accessible.name: root.presentation.removeSkill
                onClicked: root.presentation.clear()

                contentItem: Icon {
                    name: "xmark.circle.fill"
                    size: Theme.iconSmall
                    color: remove.down ? Theme.text : Theme.muted
                }

                background: Item {
                    FocusRing {
                        baseRadius: width / 2
                        visible: remove.visualFocus
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: form.implicitHeight + 2 * Theme.spacingSmall
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline
        Accessible.role: Accessible.Grouping
        Accessible.name: root.presentation.inputsLabel

        ColumnLayout {
            id: form

            anchors.fill: parent
            anchors.margins: Theme.spacingSmall
            spacing: Theme.spacingCompact

            Text {
                Layout.fillWidth: true
                text: root.presentation.description
                color: Theme.muted
                font.pointSize: Theme.captionSize
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            Repeater {
                model: root.presentation.capabilityProblems

                delegate: RowLayout {
                    required property string modelData

                    Layout.fillWidth: true
                    spacing: Theme.spacingCompact

                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "lock.trianglebadge.exclamationmark"
                        size: Theme.iconSmall
                        color: Theme.emberText
                    }

                    Text {
                        Layout.fillWidth: true
                        text: modelData
                        color: Theme.emberText
                        font.pointSize: Theme.captionSize
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }

            Repeater {
                model: root.presentation.inputCount

                delegate: ColumnLayout {
                    id: inputRow

                    required property int index
                    readonly property var input: root.presentation.revision >= 0 ? root.presentation.input(index) : ({})

                    Layout.fillWidth: true
                    spacing: Theme.spacingHair

                    Text {
                        Layout.fillWidth: true
                        text: inputRow.input.title
                        color: Theme.text
                        font.pointSize: Theme.captionSize
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }

                    WorkbenchField {
                        id: field

                        visible: inputRow.input.control === "text"
                        Layout.fillWidth: true
                        placeholderText: inputRow.input.label
                        text: inputRow.input.value
                        Accessible.name: inputRow.input.label
                        onTextEdited: root.presentation.setValue(inputRow.input.name, text)

                        // On the form's inset fill a field stands out on the surface colour.
                        background: Rectangle {
                            implicitWidth: 220
                            radius: Theme.controlRadius
                            color: Theme.surface
                            border.width: Theme.lineWidth
                            border.color: Theme.hairline

                            FocusRing {
                                visible: field.activeFocus
                            }
                        }
                    }

                    InputPicker {
                        fill: Theme.surface
                        visible: inputRow.input.control !== "text"
                        Layout.fillWidth: true
                        model: inputRow.input.options
                        currentIndex: inputRow.input.currentIndex
                        Accessible.name: inputRow.input.label
                        onActivated: index => root.presentation.setValue(inputRow.input.name,
                                                                         inputRow.input.options[index].value)
                    }

                    Text {
                        visible: inputRow.input.issue.length > 0
                        Layout.fillWidth: true
                        text: inputRow.input.issue
                        color: Theme.alert
                        font.pointSize: Theme.captionSize
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
