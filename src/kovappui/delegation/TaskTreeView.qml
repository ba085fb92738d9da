pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Delegation

// The task tree of one reply's run: the budget all its tasks share, every task indented by level with its
// card, the count by state, and "Stop all", which asks once. The panel loads the shown panel's tree when it
// opens; a row opens its task on top.
Item {
    id: root

    required property DelegationFeature feature
    property PanelRouter panels
    // A tree made elsewhere (scenes, tests), shown instead of the panel's own.
    property TaskTreeModel model
    readonly property TaskTreeScreen screen: panelScreen
    // The tree has loaded (or failed to): until then the keys wait in the panel for a task's row.
    readonly property bool loaded: panelScreen.model !== null && panelScreen.model.hasLoaded && !panelScreen.model.isLoading

    TaskTreeScreen {
        id: panelScreen
    }

    Component.onCompleted: {
        if (root.feature && root.panels)
            panelScreen.open(root.feature, root.panels);
        else if (root.model)
            panelScreen.show(root.model);
    }

    // F5 loads the tree again, as the other panels do.
    // qmllint disable unqualified
    Shortcut {
        sequence: StandardKey.Refresh
        enabled: root.visible
        onActivated: panelScreen.reload()
    }
    // qmllint enable unqualified

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            readonly property TaskTreeModel tree: panelScreen.model

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge

            Notice {
                objectName: "treeError"
                Layout.fillWidth: true
                visible: column.tree !== null && column.tree.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                pointSize: Theme.bodySize
                text: column.tree ? column.tree.errorMessage : ""
            }

            FormSection {
                Layout.fillWidth: true
                header: panelScreen.budgetHeader

                BodyText {
                    objectName: "budgetText"
                    Layout.fillWidth: true
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.calloutSize
                    text: column.tree ? column.tree.budgetText : ""
                }

                ThinBar {
                    Layout.fillWidth: true
                    implicitHeight: Theme.barThickness
                    visible: column.tree !== null && column.tree.hasBudgetFraction
                    fraction: column.tree ? column.tree.budgetFraction : 0
                    barStyle: panelScreen.barStyle
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: panelScreen.budgetBarLabel
                }

                Notice {
                    Layout.fillWidth: true
                    visible: column.tree !== null && column.tree.isBudgetExhausted
                    symbol: "exclamationmark.triangle"
                    color: Theme.emberText
                    text: panelScreen.exhaustedText
                }
            }

            FormSection {
                objectName: "tasksSection"
                Layout.fillWidth: true
                header: panelScreen.tasksHeader
                footer: column.tree && column.tree.summaryText.length > 0 ? column.tree.summaryText : panelScreen.emptyText

                BodyText {
                    visible: panelScreen.showsEmpty
                    Layout.fillWidth: true
                    color: Theme.muted
                    text: panelScreen.emptyText
                }

                Repeater {
                    model: panelScreen.rows

                    DelegationCardView {
                        id: row

                        required property int indent

                        objectName: "taskTreeRow"
                        Layout.fillWidth: true
                        Layout.leftMargin: row.indent
                        hint: panelScreen.openHint
                        onClicked: panelScreen.openTask(row.taskId)
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true

                Notice {
                    Layout.fillWidth: true
                    visible: column.tree !== null && column.tree.stopNotice.length > 0
                    symbol: "info.circle"
                    color: Theme.text
                    text: column.tree ? column.tree.stopNotice : ""
                }

                DestructiveButton {
                    objectName: "stopAllButton"
                    text: panelScreen.stopTitle
                    enabled: column.tree !== null && column.tree.canStopAll
                    Accessible.description: panelScreen.stopHint
                    onClicked: panelScreen.askToStop()
                }
            }
        }
    }

    ConfirmationDialog {
        objectName: "stopAllDialog"
        shown: panelScreen.confirmsStop
        title: panelScreen.confirmTitle
        message: panelScreen.confirmMessage
        confirmText: panelScreen.confirmStopText
        cancelText: panelScreen.keepRunningText
        destructive: true
        onConfirmed: panelScreen.confirmStop()
        onDismissed: panelScreen.keepRunning()
    }
}
