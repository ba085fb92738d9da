pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// The approvals that wait for the user on a Kov's behalf but came from elsewhere (a routine's run, a helper
// Kov's delegated task), above the Kov's conversation: one card each with the line that says where it came
// from, soonest expiry first, scrolling inside at most 320 points. Nothing at all while there are none.
//
//   PinnedApprovals {
//       session: accountSession
//       kovId: "kov_1"
//   }
ScrollView {
    id: root

    // The signed-in account's features; null while signed out.
    property AccountSession session: null
    property string kovId
    property bool snapshotMode: false

    visible: !pinned.isEmpty
    implicitHeight: visible ? Math.min(Theme.pinnedListMaxHeight, list.implicitHeight) : 0
    contentWidth: availableWidth
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: pinned.accessibleName

    PinnedApprovalsPresentation {
        id: pinned

        approvals: root.session ? root.session.connections.approvals : null
        kovList: root.session ? root.session.kovList : null
        schedule: root.session ? root.session.schedule : null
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
                    approvals: root.session ? root.session.connections.approvals : null
                    approvalId: row.approvalId
                    delegation: root.session ? root.session.delegation : null
                    servers: root.session ? root.session.mcp.connections : null
                    snapshotMode: root.snapshotMode
                }
            }
        }
    }
}
