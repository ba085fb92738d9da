pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// The approvals that wait for the user on a Kov's behalf but came from elsewhere (a routine's run, a helper
// Kov's delegated task), above the Kov's conversation: one card each with the line that says where it came
// from, soonest expiry first, scrolling inside at most 320 points. Nothing at all while there are none.
//
//   PinnedApprovals {
//       approvals: session.connections.approvals
//       kovList: session.kovList               // the asking Kovs' names
//       schedule: session.schedule             // the routines' names
//       delegation: session.delegation         // the cards' heading
//       servers: session.mcp.connections       // name an MCP call's tool
//       kovId: "kov_1"
//   }
VerticalScrollView {
    id: root

    // The account's approvals and what names where each came from; null while signed out.
    property ApprovalsModel approvals: null
    property KovListModel kovList: null
    property ScheduleFeature schedule: null
    // What each card shows beside the approval: the heading, an MCP call's tool.
    property DelegationFeature delegation: null
    property McpConnectionsModel servers: null
    property string kovId
    property bool snapshotMode: false

    visible: !pinned.isEmpty
    implicitHeight: visible ? Math.min(Theme.pinnedListMaxHeight, list.implicitHeight) : 0
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: pinned.accessibleName

    PinnedApprovalsPresentation {
        id: pinned

        approvals: root.approvals
        kovList: root.kovList
        schedule: root.schedule
        kovId: root.kovId
    }

    ColumnLayout {
        id: list

        width: root.availableWidth
        spacing: Theme.cardRowSpacing

        Item {
            implicitHeight: Theme.spacingSmall
        }

        Repeater {
            model: pinned.items

            delegate: ColumnLayout {
                id: row

                required property string approvalId
                required property string sourceLine
                required property string symbol

                objectName: "pinnedApproval"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingTight

                Notice {
                    objectName: "pinnedSource"
                    visible: row.sourceLine.length > 0
                    Layout.leftMargin: Theme.spacingTight
                    symbol: row.symbol
                    text: row.sourceLine
                    pointSize: Theme.captionSize
                }

                ApprovalCard {
                    Layout.fillWidth: true
                    approvals: root.approvals
                    approvalId: row.approvalId
                    delegation: root.delegation
                    servers: root.servers
                    snapshotMode: root.snapshotMode
                }
            }
        }
    }
}
