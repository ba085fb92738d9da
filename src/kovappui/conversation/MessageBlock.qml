pragma ComponentBehavior: Bound

import QtQuick
import Qt.labs.qmlmodels
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections
import Kovs.Delegation
import Kovs.Conversation

// One message of the transcript with everything placed around it, top to bottom: the "New messages" divider
// when the reading position stands above it, the message row, a card per proposal, a card per connection
// suggestion, the approval card of each tool call that asks for one, and the tasks the reply handed to
// other Kovs. Panels are not opened here: the signals go to whoever routes them.
//
//   MessageBlock {
//       conversation: model                // the conversation model
//       messageId: id                      // the transcript row's id
//       blocks: blocks                     // the transcript row's blocks; found by the id when left out
//       display: displayPreferences        // for the model caption; may be null
//       catalog: session.modelChoice.catalog       // names the reply's model; may be null
//       approvals: session.connections.approvals   // the approval cards' store; may be null
//       delegation: session.delegation             // the approval cards' heading; may be null
//       servers: session.mcp.connections           // name an MCP call's tool; may be null
//       viewState: viewState               // the transcript row's kept view states: what the user folded or opened
//       onViewStateKept: (name, value) => …        // keep it for the next block made for the message
//       snapshotMode: false
//       onScheduleRequested: text => …
//       onSaveAsSkillRequested: messageId => …     // also a skill proposal's "Review and save"
//       onShowContextRequested: runId => …
//       onOpenFileRequested: (fileId, name, mediaType) => …
//       onOpenConnectionsRequested: …
//       onOpenTaskRequested: taskId => …
//       onOpenTreeRequested: runId => …
//   }
StackColumn {
    id: root

    required property ConversationModel conversation
    required property string messageId
    property DisplayPreferences display: null
    property ModelCatalogModel catalog: null
    property ApprovalsModel approvals: null
    property DelegationFeature delegation: null
    property McpConnectionsModel servers: null
    // The row's blocks; a transcript hands in its row's, a block on its own finds them by the id.
    property MessageBlockListModel blocks: root.conversation ? root.conversation.transcript.blocks(root.messageId) : null
    // What the user folded or opened in this message, by name: the delegate that shows it goes and comes
    // back as the list scrolls, and what was kept comes back with it.
    property var viewState: ({})
    property bool snapshotMode: false
    // Shown in the window: an action whose panel the window does not have yet is not offered. A block on
    // its own offers every action as its signal.
    property bool inWindow: false
    // False: no schedule, save-as-skill or context action is offered (a still likeness).
    property bool offersActions: true

    signal scheduleRequested(string text)
    signal saveAsSkillRequested(string messageId)
    signal showContextRequested(string runId)
    signal openFileRequested(string fileId, string name, string mediaType)
    signal openConnectionsRequested
    signal openTaskRequested(string taskId)
    signal openTreeRequested(string runId)
    signal menuChoiceMade
    // The user folded or opened something that should outlive this block.
    signal viewStateKept(string name, var value)

    function stateOf(name: string, fallback: var): var {
        const stored = root.viewState ? root.viewState[name] : undefined;
        return stored === undefined ? fallback : stored;
    }

    function keep(name: string, value: var) {
        root.viewStateKept(name, value);
    }

    objectName: "messageBlock"
    spacing: Theme.spacingSmall

    MessageRowPresentation {
        id: presentation

        conversation: root.conversation
        messageId: root.messageId
        blocks: root.blocks
        display: root.display
        catalog: root.catalog
    }

    NewMessagesDivider {
        visible: presentation.showsDivider
    }

    MessageRow {
        row: presentation
        snapshotMode: root.snapshotMode
        inWindow: root.inWindow
        offersActions: root.offersActions
        workLogChoice: root.stateOf("workLogCollapsed", undefined)
        sourcesOpen: root.stateOf("sourcesOpen", false)
        onWorkLogToggled: collapsed => root.keep("workLogCollapsed", collapsed)
        onSourcesToggled: open => root.keep("sourcesOpen", open)
        onScheduleRequested: root.scheduleRequested(presentation.content)
        onSaveAsSkillRequested: root.saveAsSkillRequested(root.messageId)
        onShowContextRequested: root.showContextRequested(presentation.runId)
        onOpenFileRequested: (fileId, name, mediaType) => root.openFileRequested(fileId, name, mediaType)
        onMenuChoiceMade: root.menuChoiceMade()
    }

    // The cards under the row, one per block that is drawn as a card, in the blocks' order; the row's own
    // blocks are drawn by the row above.
    Repeater {
        model: presentation.rowBlocks

        delegate: DelegateChooser {
            role: "kind"

            DelegateChoice {
                roleValue: MessageBlockKind.Proposal

                ProposalCard {
                    id: proposalCard

                    required property string itemId

                    conversation: root.conversation
                    messageId: root.messageId
                    blocks: root.blocks
                    proposalId: proposalCard.itemId
                    snapshotMode: root.snapshotMode
                    inWindow: root.inWindow
                    editing: root.stateOf("editing:" + proposalCard.proposalId, false)
                    onEditingToggled: value => root.keep("editing:" + proposalCard.proposalId, value)
                    onReviewSkillRequested: root.saveAsSkillRequested(root.messageId)
                    onOpenConnectionsRequested: root.openConnectionsRequested()
                }
            }

            // The approval a tool call of the reply waits for, beside the call.
            DelegateChoice {
                roleValue: MessageBlockKind.Approval

                ApprovalCard {
                    id: approvalCard

                    required property string itemId

                    objectName: "toolApprovalBlock"
                    approvals: root.approvals
                    approvalId: approvalCard.itemId
                    delegation: root.delegation
                    servers: root.servers
                    snapshotMode: root.snapshotMode
                }
            }

            DelegateChoice {
                roleValue: MessageBlockKind.Suggestion

                ConnectionSuggestionCard {
                    id: suggestionCard

                    required property string itemId
                    required property bool shown

                    visible: suggestionCard.shown
                    snapshotMode: root.snapshotMode
                    onConnectRequested: presentation.connectSuggestion(suggestionCard.itemId)
                }
            }

            DelegateChoice {
                roleValue: MessageBlockKind.Delegation

                DelegationBlock {
                    conversation: root.conversation
                    messageId: root.messageId
                    blocks: root.blocks
                    snapshotMode: root.snapshotMode
                    inWindow: root.inWindow
                    onOpenTaskRequested: taskId => root.openTaskRequested(taskId)
                    onOpenTreeRequested: runId => root.openTreeRequested(runId)
                }
            }

            // The row's own blocks take no room here.
            DelegateChoice {
                Item {
                    visible: false
                }
            }
        }
    }
}
