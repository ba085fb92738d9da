pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Schedule

// One routine: its status, the last error or notice, the offer of a newer skill revision, what it does,
// the controls and the history of its runs. The routine's conversation opens in a sheet over the window;
// deleting asks first.
Item {
    id: root

    property RoutineDetailModel model
    // The account's Kovs and routines (the routine, its conversation); null while signed out.
    property KovsFeature kovs
    property ScheduleFeature schedule
    // In the routine's conversation: whether replies name their model, and the names the account's catalogue gives them.
    property DisplayPreferences display
    property ModelCatalogModel catalog
    // What the approval cards show: the account's approvals, its delegation (the heading) and MCP servers.
    property ApprovalsModel approvals
    property DelegationFeature delegation
    property McpConnectionsModel servers
    property PanelRouter panels
    // This panel's id: a deleted routine closes it.
    property string panelId
    readonly property RoutineDetailScreen screen: detailScreen
    // The routine shown: the panel's model, or the one the screen takes for a panel opened by its ids alone.
    readonly property RoutineDetailModel shown: detailScreen.model
    readonly property bool working: root.shown !== null && root.shown.isWorking

    RoutineDetailScreen {
        id: detailScreen

        model: root.model
        feature: root.schedule
        kovs: root.kovs
        panels: root.panels
        panelId: root.panelId
    }

    // F5 fetches the routine and its runs again, as the routine list and Activity do.
    // qmllint disable unqualified
    Shortcut {
        sequence: StandardKey.Refresh
        enabled: root.visible
        onActivated: detailScreen.load()
    }
    // qmllint enable unqualified

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingLarge

            FormSection {
                Layout.fillWidth: true
                header: detailScreen.text("status")

                RowLayout {
                    Layout.fillWidth: true

                    HeadingText {
                        objectName: "routineStatusTitle"
                        text: detailScreen.statusTitle
                        color: detailScreen.isPaused ? Theme.emberText : Theme.pass
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    CaptionText {
                        visible: detailScreen.failureText.length > 0
                        text: detailScreen.failureText
                        color: Theme.alert
                    }
                }

                BodyText {
                    Layout.fillWidth: true
                    visible: detailScreen.statusDetail.length > 0
                    text: detailScreen.statusDetail
                    font.pointSize: Theme.calloutSize
                }
            }

            Notice {
                objectName: "routineError"
                Layout.fillWidth: true
                visible: root.shown !== null && root.shown.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.shown ? root.shown.errorMessage : ""
            }

            Notice {
                objectName: "routineNotice"
                Layout.fillWidth: true
                visible: root.shown !== null && root.shown.notice.length > 0
                symbol: "info.circle"
                color: Theme.text
                text: root.shown ? root.shown.notice : ""
            }

            FormSection {
                Layout.fillWidth: true
                visible: detailScreen.showsUpgrade

                BodyText {
                    Layout.fillWidth: true
                    text: detailScreen.upgradeText
                    font.pointSize: Theme.calloutSize
                }

                SecondaryButton {
                    objectName: "upgradeSkillButton"
                    text: detailScreen.upgradeButtonText
                    enabled: !root.working
                    onClicked: detailScreen.upgradeSkill()
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: detailScreen.text("details")

                // The summary of a saved routine: the same card the form's review shows.
                RoutineSummaryCard {
                    objectName: "routineSummary"
                    Layout.fillWidth: true
                    summary: detailScreen.summary
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: detailScreen.text("controls")

                RoutineControlButton {
                    objectName: "testNowButton"
                    text: detailScreen.text("testNow")
                    symbol: "play.circle.fill"
                    help: detailScreen.text("testNowHint")
                    enabled: !root.working
                    onClicked: detailScreen.testNow()
                }

                RoutineControlButton {
                    objectName: "pauseButton"
                    visible: detailScreen.showsPause
                    text: detailScreen.text("pause")
                    symbol: "pause.circle"
                    enabled: !root.working
                    onClicked: detailScreen.pause()
                }

                RoutineControlButton {
                    objectName: "resumeButton"
                    visible: !detailScreen.showsPause
                    text: detailScreen.text("resume")
                    symbol: "play.circle.fill"
                    enabled: !root.working
                    onClicked: detailScreen.resume()
                }

                RoutineControlButton {
                    objectName: "stopRunButton"
                    visible: detailScreen.showsStop
                    text: detailScreen.text("stop")
                    symbol: "stop.circle"
                    destructive: true
                    enabled: root.shown !== null && root.shown.canStopCurrentRun
                    onClicked: detailScreen.stopCurrentRun()
                }

                RoutineControlButton {
                    objectName: "editRoutineButton"
                    text: detailScreen.text("edit")
                    symbol: "square.and.pencil"
                    onClicked: detailScreen.edit()
                }

                RoutineControlButton {
                    objectName: "openConversationButton"
                    text: detailScreen.text("openConversation")
                    symbol: "bubble.left.and.bubble.right"
                    onClicked: detailScreen.openConversation()
                }

                RoutineControlButton {
                    objectName: "deleteRoutineButton"
                    text: detailScreen.text("delete")
                    symbol: "trash"
                    destructive: true
                    enabled: !root.working
                    onClicked: detailScreen.askToDelete()
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: detailScreen.text("history")

                BodyText {
                    objectName: "noRuns"
                    Layout.fillWidth: true
                    visible: detailScreen.showsNoRuns
                    text: detailScreen.text("noRuns")
                    color: Theme.muted
                }

                Repeater {
                    model: detailScreen.runs

                    RoutineRunRow {
                        Layout.fillWidth: true
                        words: detailScreen
                        onOpenRun: detailScreen.openConversation()
                    }
                }

                SecondaryButton {
                    objectName: "loadEarlierRuns"
                    visible: root.shown !== null && root.shown.hasMore
                    text: detailScreen.text("loadEarlier")
                    onClicked: detailScreen.loadMore()
                }
            }
        }
    }

    ConfirmationDialog {
        objectName: "deleteRoutineDialog"
        shown: detailScreen.confirmsDelete
        title: detailScreen.text("deleteTitle")
        message: detailScreen.text("deleteMessage")
        confirmText: detailScreen.text("deleteConfirm")
        destructive: true
        onConfirmed: detailScreen.confirmDelete()
        onDismissed: detailScreen.cancelDelete()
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
        request: detailScreen.conversationRequest
        onClosed: detailScreen.closeConversation()
    }
}
