pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// The answer to one proposal of a reply: "Remember this?" with the memory's text, its scope and Save, Edit,
// Dismiss; or "Save as a skill?" with the skill's name and description, handed to the skill editor. Shows
// the outcome once decided and why the last save or dismiss failed. A proposal no card can answer draws
// nothing and takes no room.
Rectangle {
    id: root

    required property ConversationModel conversation
    required property string messageId
    // The row's block list, which holds the proposal.
    required property MessageBlockListModel blocks
    required property string proposalId
    // The memory text is open in the editor; the owner keeps it when it must outlive the card.
    property bool editing: false
    property bool snapshotMode: false
    // Shown in the window: an action whose panel the window does not have yet is not offered. A block on
    // its own offers every action as its signal.
    property bool inWindow: false

    signal editingToggled(bool editing)
    signal reviewSkillRequested
    signal openConnectionsRequested

    function setEditing(value: bool) {
        if (root.editing === value)
            return;
        root.editing = value;
        root.editingToggled(value);
    }

    visible: card.kind !== ProposalCardPresentation.None
    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: visible ? column.implicitHeight + 2 * Theme.cardPadding : 0
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: card.accessibilityText

    ProposalCardPresentation {
        id: card

        conversation: root.conversation
        messageId: root.messageId
        blocks: root.blocks
        proposalId: root.proposalId
        onSaveFinished: root.setEditing(false)
    }

    ColumnLayout {
        id: column

        readonly property bool isMemory: card.kind === ProposalCardPresentation.Memory
        readonly property bool isOpen: card.status === ProposalCardPresentation.Open

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingSmall

        RowLayout {
            spacing: Theme.spacingCompact

            Icon {
                name: card.symbol
                size: Theme.iconMedium
                color: Theme.text
            }

            BodyText {
                text: card.title
                font.weight: Font.DemiBold
                wrapMode: Text.NoWrap
            }
        }

        // Skill: what would be saved.
        BodyText {
            visible: !column.isMemory && card.skillName.length > 0
            Layout.fillWidth: true
            text: card.skillName
            font.pointSize: Theme.calloutSize
            font.weight: Font.Bold
        }

        CaptionText {
            visible: !column.isMemory && card.skillDescription.length > 0
            Layout.fillWidth: true
            text: card.skillDescription
            font.pointSize: Theme.calloutSize
        }

        // Memory: the text, read-only unless it is being edited.
        TextEdit {
            visible: column.isMemory && !(column.isOpen && root.editing)
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            text: card.shownText
            color: column.isOpen || card.status === ProposalCardPresentation.Saved ? Theme.text : Theme.muted
            font.pointSize: Theme.calloutSize
            font.strikeout: card.status === ProposalCardPresentation.Dismissed
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }

        TextArea {
            id: editor

            visible: column.isMemory && column.isOpen && root.editing
            Layout.fillWidth: true
            Layout.minimumHeight: Theme.textHeightNote
            text: card.draftText
            color: Theme.text
            font.pointSize: Theme.calloutSize
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            selectByMouse: true
            padding: Theme.fieldPaddingV
            Accessible.name: card.memoryTextLabel
            onTextChanged: if (visible)
                card.setDraftText(text)

            background: Rectangle {
                radius: Theme.controlRadius
                color: Theme.inset
                border.width: Theme.lineWidth
                border.color: editor.activeFocus ? Theme.ember : Theme.hairline
            }
        }

        // Memory: for whom it is kept.
        RowLayout {
            visible: column.isMemory && column.isOpen
            spacing: Theme.spacingSmall
            Accessible.role: Accessible.Grouping
            Accessible.name: card.memoryScopeLabel

            CaptionText {
                text: card.scopeLabel
                wrapMode: Text.NoWrap
            }

            Row {
                spacing: 0

                Repeater {
                    model: [
                        {
                            "text": card.kovScopeText,
                            "workspace": false
                        },
                        {
                            "text": card.workspaceScopeText,
                            "workspace": true
                        }
                    ]

                    delegate: AbstractButton {
                        id: segment

                        required property var modelData

                        checkable: true
                        checked: card.workspaceScope === segment.modelData.workspace
                        enabled: !root.snapshotMode
                        leftPadding: Theme.secondaryPaddingH
                        rightPadding: Theme.secondaryPaddingH
                        topPadding: Theme.secondaryPaddingV
                        bottomPadding: Theme.secondaryPaddingV
                        text: segment.modelData.text
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: text
                        onClicked: card.setWorkspaceScope(segment.modelData.workspace)

                        contentItem: CaptionText {
                            text: segment.text
                            color: segment.checked ? Theme.onEmber : Theme.text
                            wrapMode: Text.NoWrap
                        }

                        background: Rectangle {
                            radius: Theme.controlRadius
                            color: segment.checked ? Theme.ember : Theme.inset
                            border.width: Theme.lineWidth
                            border.color: segment.checked ? Theme.ember : Theme.hairline

                            FocusRing {
                                visible: segment.visualFocus
                            }
                        }
                    }
                }
            }
        }

        CaptionText {
            visible: column.isMemory && column.isOpen && card.suggestsWorkspace
            Layout.fillWidth: true
            text: card.suggestedWorkspaceText
        }

        CaptionText {
            visible: column.isMemory && column.isOpen && card.workspaceScope
            Layout.fillWidth: true
            text: card.workspaceWarning
            color: Theme.emberText
        }

        CaptionText {
            visible: column.isMemory && column.isOpen && card.validation.length > 0
            Layout.fillWidth: true
            text: card.validation
            color: Theme.emberText
        }

        // The outcome once decided.
        RowLayout {
            visible: !column.isOpen
            spacing: Theme.spacingTight

            Icon {
                visible: card.status === ProposalCardPresentation.Saved
                name: "checkmark.circle.fill"
                size: Theme.iconSmall
                color: Theme.pass
            }

            CaptionText {
                text: card.outcomeText
                color: card.status === ProposalCardPresentation.Saved ? Theme.pass : Theme.muted
            }
        }

        // The actions of an open proposal.
        RowLayout {
            visible: column.isOpen && !root.snapshotMode
            spacing: Theme.spacingSmall

            PrimaryButton {
                visible: column.isMemory
                text: card.saveText
                enabled: card.canSave
                onClicked: card.save()
            }

            // qmllint disable unqualified
            PrimaryButton {
                id: reviewButton

                objectName: "reviewSkillButton"
                visible: !column.isMemory
                text: card.reviewText
                onClicked: root.reviewSkillRequested()
            }
            // qmllint enable unqualified

            SecondaryButton {
                visible: column.isMemory
                text: root.editing ? card.doneEditingText : card.editText
                onClicked: root.setEditing(!root.editing)
            }

            SecondaryButton {
                text: card.dismissText
                enabled: !card.busy
                onClicked: card.dismiss()
            }

            Spinner {
                visible: column.isMemory && card.busy
                size: Theme.spinnerSmall
            }
        }

        // The still likeness of the actions in fixed scenes.
        RowLayout {
            visible: column.isOpen && root.snapshotMode
            spacing: Theme.spacingSmall

            Repeater {
                model: column.isMemory ? [card.saveText, root.editing ? card.doneEditingText : card.editText,
                                          card.dismissText] : [card.reviewText, card.dismissText]

                delegate: Rectangle {
                    id: still

                    required property string modelData
                    required property int index

                    implicitWidth: stillText.implicitWidth + 2 * Theme.secondaryPaddingH
                    implicitHeight: stillText.implicitHeight + 2 * Theme.secondaryPaddingV
                    radius: Theme.controlRadius
                    color: still.index === 0 ? Theme.ember : "transparent"
                    opacity: still.index === 0 && column.isMemory && !card.canSave ? Theme.disabledOpacity : 1
                    border.width: still.index === 0 ? 0 : Theme.lineWidth
                    border.color: Theme.hairline

                    BodyText {
                        id: stillText

                        anchors.centerIn: parent
                        text: still.modelData
                        color: still.index === 0 ? Theme.onEmber : Theme.text
                        font.pointSize: Theme.calloutSize
                        font.weight: still.index === 0 ? Font.DemiBold : Font.Normal
                        wrapMode: Text.NoWrap
                    }
                }
            }

            Spinner {
                visible: column.isMemory && card.busy
                size: Theme.spinnerSmall
                running: false
            }
        }

        // Why the last save or dismiss failed.
        ColumnLayout {
            visible: card.issue.length > 0
            Layout.fillWidth: true
            spacing: Theme.spacingTight

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTight

                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle"
                    size: Theme.iconSmall
                    color: Theme.alert
                }

                BodyText {
                    Layout.fillWidth: true
                    text: card.issue
                    color: Theme.alert
                    font.pointSize: Theme.calloutSize
                }
            }

            // qmllint disable unqualified
            MetaButton {
                objectName: "openConnectionsButton"
                visible: card.issuePointsToConnections && !root.snapshotMode
                text: card.openConnectionsText
                tint: Theme.emberText
                monospaced: false
                font.pointSize: Theme.calloutSize
                onClicked: root.openConnectionsRequested()
            }
            // qmllint enable unqualified
        }
    }
}
