pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections
import Kovs.Delegation

// One delegated task, read like a small conversation: who works on it and how it stands, its pending
// approvals, the brief, what it grants, its result, and the task's own conversation, paging back. Read
// only: the approvals are decided on their cards, and nothing here writes to the task.
Item {
    id: root

    required property DelegationFeature feature
    // The account's approvals, which the task's cards decide.
    required property ApprovalsModel approvals
    // The account's MCP servers, which name the cards' MCP calls.
    required property McpConnectionsModel servers
    property PanelRouter panels
    // A task made elsewhere (scenes, tests), shown instead of the panel's own.
    property TaskDetailModel model
    property bool snapshotMode: false
    readonly property TaskDetailScreen screen: panelScreen
    // The task and its messages have loaded (or failed to): until then the keys wait in the panel.
    readonly property bool loaded: panelScreen.model !== null && !panelScreen.model.isLoading && !panelScreen.model.isLoadingMessages

    TaskDetailScreen {
        id: panelScreen
    }

    Component.onCompleted: {
        if (root.feature && root.panels)
            panelScreen.open(root.feature, root.approvals, root.panels);
        else if (root.model)
            panelScreen.show(root.model);
    }

    // F5 loads the task again (its approvals stay as they are), as the other panels do.
    // qmllint disable unqualified
    Shortcut {
        sequence: StandardKey.Refresh
        enabled: root.visible
        onActivated: panelScreen.reload()
    }
    // qmllint enable unqualified

    // A label over a value that can be selected.
    component Labeled: ColumnLayout {
        id: labeled

        property string label
        property string value

        Layout.fillWidth: true
        spacing: Theme.spacingLine

        CaptionText {
            Layout.fillWidth: true
            text: labeled.label
        }

        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: Theme.text
            font.pointSize: Theme.bodySize
            text: labeled.value
        }
    }

    // A source or an item of evidence: a link only with a safe address.
    component EvidenceRow: TapRow {
        id: evidenceRow

        required property string label
        required property string link
        property string linkSymbol
        property string plainSymbol

        Layout.fillWidth: true
        enabled: evidenceRow.link.length > 0
        Accessible.role: evidenceRow.link.length > 0 ? Accessible.Link : Accessible.StaticText
        Accessible.name: evidenceRow.label
        onClicked: panelScreen.openLink(evidenceRow.link)

        contentItem: Notice {
            symbol: evidenceRow.link.length > 0 ? evidenceRow.linkSymbol : evidenceRow.plainSymbol
            color: evidenceRow.link.length > 0 ? Theme.emberText : Theme.text
            pointSize: Theme.bodySize
            text: evidenceRow.label
        }
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            readonly property TaskDetailModel task: panelScreen.model

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge

            Notice {
                objectName: "taskError"
                Layout.fillWidth: true
                visible: column.task !== null && column.task.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                pointSize: Theme.bodySize
                text: column.task ? column.task.errorMessage : ""
            }

            FormSection {
                objectName: "taskHeader"
                visible: panelScreen.hasCard
                Layout.fillWidth: true

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: panelScreen.headerAccessibilityText

                    Notice {
                        Layout.fillWidth: true
                        symbol: "person.crop.circle"
                        color: Theme.text
                        pointSize: Theme.title3Size
                        text: column.task ? column.task.recipientName : ""
                    }

                    Notice {
                        Layout.fillWidth: true
                        symbol: panelScreen.symbol
                        color: Theme[panelScreen.tone]
                        pointSize: Theme.calloutSize
                        text: panelScreen.statusText
                    }

                    CaptionText {
                        visible: panelScreen.detail.length > 0
                        Layout.fillWidth: true
                        font.pointSize: Theme.footnoteSize
                        text: panelScreen.detail
                    }

                    CaptionText {
                        Layout.fillWidth: true
                        text: panelScreen.askedBy
                    }
                }

                // The approvals the task waits for, decided on their own cards.
                Repeater {
                    model: panelScreen.approvalIds

                    ApprovalCard {
                        required property string text

                        objectName: "taskApprovalCard"
                        Layout.fillWidth: true
                        approvals: root.approvals
                        approvalId: text
                        delegation: root.feature
                        servers: root.servers
                        snapshotMode: root.snapshotMode
                    }
                }
            }

            FormSection {
                objectName: "briefSection"
                visible: panelScreen.hasCard
                Layout.fillWidth: true
                header: panelScreen.briefHeader

                Labeled {
                    label: panelScreen.objectiveLabel
                    value: panelScreen.objective
                }

                Labeled {
                    visible: panelScreen.requiredOutput.length > 0
                    label: panelScreen.requiredOutputLabel
                    value: panelScreen.requiredOutput
                }

                Repeater {
                    model: panelScreen.sources

                    EvidenceRow {
                        linkSymbol: "link"
                        plainSymbol: "doc"
                    }
                }

                CaptionText {
                    visible: column.task !== null && column.task.deadlineText.length > 0
                    Layout.fillWidth: true
                    color: Theme.text
                    font.pointSize: Theme.footnoteSize
                    text: column.task ? column.task.deadlineText : ""
                }

                CaptionText {
                    visible: column.task !== null && column.task.budgetText.length > 0
                    Layout.fillWidth: true
                    font.pointSize: Theme.footnoteSize
                    text: column.task ? column.task.budgetText : ""
                }
            }

            FormSection {
                objectName: "resourcesSection"
                visible: panelScreen.hasCard
                Layout.fillWidth: true
                header: panelScreen.resourcesHeader
                footer: panelScreen.resourcesFooter

                CaptionText {
                    visible: column.task !== null && column.task.hasNoGrants
                    Layout.fillWidth: true
                    font.pointSize: Theme.footnoteSize
                    text: panelScreen.noGrantsText
                }

                Repeater {
                    model: panelScreen.grants

                    ColumnLayout {
                        id: grant

                        required property string symbol
                        required property string title
                        required property string detail
                        required property string note
                        required property bool noteIsCode

                        Layout.fillWidth: true
                        spacing: Theme.spacingHair

                        Notice {
                            Layout.fillWidth: true
                            symbol: grant.symbol
                            color: Theme.text
                            pointSize: Theme.bodySize
                            text: grant.title
                        }

                        CaptionText {
                            visible: grant.detail.length > 0
                            Layout.fillWidth: true
                            color: Theme.text
                            text: grant.detail
                        }

                        CaptionText {
                            visible: grant.note.length > 0 && !grant.noteIsCode
                            Layout.fillWidth: true
                            text: grant.note
                        }

                        // An MCP server's tools, as the grant names them.
                        CaptionText {
                            visible: grant.note.length > 0 && grant.noteIsCode
                            Layout.fillWidth: true
                            font.family: Theme.monoFamily
                            text: grant.note
                        }
                    }
                }
            }

            FormSection {
                objectName: "resultSection"
                visible: panelScreen.hasCard
                Layout.fillWidth: true
                header: panelScreen.resultHeader

                Notice {
                    visible: panelScreen.result === TaskDetailScreen.Summary && column.task !== null && column.task.isResultPartial
                    Layout.fillWidth: true
                    symbol: "exclamationmark.triangle"
                    color: Theme.emberText
                    text: panelScreen.partialText
                }

                TextEdit {
                    visible: panelScreen.result === TaskDetailScreen.Summary
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: Theme.text
                    font.pointSize: Theme.bodySize
                    text: column.task ? column.task.resultSummary : ""
                }

                Repeater {
                    model: panelScreen.result === TaskDetailScreen.Summary ? panelScreen.evidence : null

                    EvidenceRow {
                        linkSymbol: "arrow.up.right.square"
                        plainSymbol: "paperclip"
                    }
                }

                Notice {
                    visible: panelScreen.result === TaskDetailScreen.Failure
                    Layout.fillWidth: true
                    symbol: "exclamationmark.triangle"
                    color: Theme.alert
                    pointSize: Theme.bodySize
                    text: column.task ? column.task.failureReason : ""
                }

                CaptionText {
                    visible: panelScreen.result === TaskDetailScreen.EndedWithout || panelScreen.result === TaskDetailScreen.NoneYet
                    Layout.fillWidth: true
                    font.pointSize: Theme.bodySize
                    text: panelScreen.result === TaskDetailScreen.EndedWithout ? panelScreen.endedText : panelScreen.noResultText
                }
            }

            FormSection {
                objectName: "conversationSection"
                Layout.fillWidth: true
                header: panelScreen.conversationHeader
                footer: panelScreen.conversationFooter

                SecondaryButton {
                    objectName: "olderMessagesButton"
                    visible: column.task !== null && column.task.hasMoreMessages
                    enabled: column.task !== null && !column.task.isLoadingMessages
                    text: panelScreen.olderTitle
                    onClicked: column.task.requestOlderMessages()
                }

                Notice {
                    visible: column.task !== null && column.task.messagesError.length > 0
                    Layout.fillWidth: true
                    symbol: "exclamationmark.triangle"
                    color: Theme.alert
                    pointSize: Theme.bodySize
                    text: column.task ? column.task.messagesError : ""
                }

                CaptionText {
                    visible: panelScreen.showsEmptyConversation
                    Layout.fillWidth: true
                    font.pointSize: Theme.footnoteSize
                    text: panelScreen.emptyConversationText
                }

                Repeater {
                    model: panelScreen.messages

                    ColumnLayout {
                        id: message

                        required property string author
                        required property string content

                        objectName: "taskMessage"
                        Layout.fillWidth: true
                        spacing: Theme.spacingHair

                        CaptionText {
                            Layout.fillWidth: true
                            color: Theme.text
                            font.weight: Font.Bold
                            text: message.author
                        }

                        // Links open only when they are https.
                        TextEdit {
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.RichText
                            wrapMode: TextEdit.Wrap
                            color: Theme.text
                            font.pointSize: Theme.bodySize
                            text: ReplyText.proseHtml(message.content, Theme.emberText)
                            onLinkActivated: link => panelScreen.openLink(link)
                        }
                    }
                }
            }
        }
    }
}
