pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The skill chosen for the next message, as a chip with a remove button, and the form of its inputs.
// Takes no room while no skill is chosen. Entries go straight to the skill composer.
ColumnLayout {
    id: root

    required property SkillPickerPresentation presentation

    visible: presentation.hasSkill
    spacing: Theme.spacingCompact

    Rectangle {
        id: chip

        implicitWidth: chipRow.implicitWidth + 2 * Theme.fieldPaddingH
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
            anchors.leftMargin: Theme.fieldPaddingH
            anchors.rightMargin: Theme.fieldPaddingH
            spacing: Theme.spacingCompact

            Icon {
                name: "wand.and.stars"
                size: Theme.iconSmall
                color: Theme.text
            }

            BodyText {
                Layout.fillWidth: true
                text: root.presentation.skillName
                font.pointSize: Theme.calloutSize
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }

            AbstractButton {
                id: remove

                implicitWidth: Theme.iconMedium
                implicitHeight: Theme.iconMedium
                Accessible.role: Accessible.Button
                Accessible.name: root.presentation.removeSkill
                Keys.onReturnPressed: remove.clicked()
                Keys.onEnterPressed: remove.clicked()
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

            CaptionText {
                Layout.fillWidth: true
                text: root.presentation.description
                font.pointSize: Theme.captionSize
            }

            Repeater {
                model: root.presentation.capabilityProblems

                delegate: RowLayout {
                    id: problem

                    required property string text

                    Layout.fillWidth: true
                    spacing: Theme.spacingCompact

                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "lock.trianglebadge.exclamationmark"
                        size: Theme.iconSmall
                        color: Theme.emberText
                    }

                    CaptionText {
                        Layout.fillWidth: true
                        text: problem.text
                        color: Theme.emberText
                        font.pointSize: Theme.captionSize
                    }
                }
            }

            Repeater {
                model: root.presentation.inputs

                // The presentation is there from the row's start: a row that first showed no input kept the
                // layout of that empty row.
                delegate: SkillInputField {
                    Layout.fillWidth: true
                    presentation: root.presentation
                }
            }
        }
    }
}
