import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections
import Kovs.Schedule

// Where one activity item leads: the approval a scheduled run waits for, with its card to decide on the spot;
// the routine the item is about, with links to it and to its conversation (a sheet over the window); the
// item alone; or why nothing can be shown. The panel carries what it shows; it fetches nothing itself.
Item {
    id: root

    // Null once the panel has gone, while the view waits to be deleted.
    required property ActivityDetailScreen detail
    // The account's Kovs and routines (a routine, its conversation); null while signed out.
    property KovsFeature kovs
    property ScheduleFeature schedule
    // In a routine's conversation: whether replies name their model, and the names the account's catalogue gives them.
    property DisplayPreferences display
    property ModelCatalogModel catalog
    // What an approval's card shows: the account's approvals, its delegation (the heading) and MCP servers.
    property ApprovalsModel approvals
    property DelegationFeature delegation
    property McpConnectionsModel servers
    property PanelRouter panels

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        visible: root.detail?.shows !== ActivityDetailScreen.Unavailable
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacing

            HeadingText {
                objectName: "activityDetailTitle"
                Layout.fillWidth: true
                text: root.detail?.title ?? ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                textFormat: Text.PlainText
            }

            CaptionText {
                Layout.fillWidth: true
                visible: root.detail?.shows === ActivityDetailScreen.Routine
                text: root.detail?.kindLabel ?? ""
            }

            CaptionText {
                Layout.fillWidth: true
                visible: root.detail?.shows === ActivityDetailScreen.Approval
                text: root.detail?.approvalNote ?? ""
                font.pointSize: Theme.calloutSize
            }

            // The card is made only for an approval: a card asks its store for the approval it names.
            Loader {
                Layout.fillWidth: true
                active: root.detail?.shows === ActivityDetailScreen.Approval && root.approvals !== null

                // The card is made by the loader, outside this file's scope of ids.
                // qmllint disable unqualified
                sourceComponent: ApprovalCard {
                    objectName: "activityApprovalCard"
                    approvals: root.approvals
                    approvalId: root.detail?.approvalId ?? ""
                    delegation: root.delegation
                    servers: root.servers
                }
                // qmllint enable unqualified
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.detail?.shows === ActivityDetailScreen.Routine

                TapRow {
                    objectName: "openRoutineRow"
                    Layout.fillWidth: true
                    text: root.detail?.openRoutineTitle ?? ""
                    Accessible.name: text
                    onClicked: root.detail.openRoutine(root.schedule, root.panels)

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        BodyText {
                            Layout.fillWidth: true
                            text: root.detail?.openRoutineTitle ?? ""
                        }

                        Icon {
                            name: "chevron.right"
                            size: Theme.iconSmall
                            color: Theme.muted
                        }
                    }
                }

                LinkButton {
                    objectName: "openRoutineConversationButton"
                    pointSize: Theme.calloutSize
                    text: root.detail?.openConversationTitle ?? ""
                    onClicked: root.detail.openConversation()
                }
            }
        }
    }

    ColumnLayout {
        objectName: "activityUnavailable"
        visible: root.detail?.shows === ActivityDetailScreen.Unavailable
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        spacing: Theme.spacingSmall

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "questionmark.circle"
            size: Theme.iconEmblem
            color: Theme.muted
        }

        HeadingText {
            Layout.fillWidth: true
            text: root.detail?.unavailableTitle ?? ""
            horizontalAlignment: Text.AlignHCenter
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.detail?.sentence ?? ""
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The routine's conversation: a sheet for each opening.
    RoutineConversationView {
        kovs: root.kovs
        schedule: root.schedule
        catalog: root.catalog
        approvals: root.approvals
        delegation: root.delegation
        servers: root.servers
        display: root.display
        request: root.detail?.conversationRequest ?? null
        onClosed: root.detail?.closeConversation()
    }
}
