pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Schedule

// A Kov's routines: New routine, the load's error, one row per routine that opens its detail, and the
// footer on approvals or on the limit of active routines. The list is fetched again each time the panel
// shows; F5 fetches it again.
Item {
    id: root

    property ScheduleFeature feature
    // The account's Kovs: the Kov's name and whether it is archived.
    property KovListModel kovList
    property PanelRouter panels
    property RoutinesModel model

    RoutinesScreen {
        id: screen

        feature: root.feature
        kovList: root.kovList
        panels: root.panels
        model: root.model
    }

    // qmllint disable unqualified
    Shortcut {
        sequence: StandardKey.Refresh
        onActivated: screen.load()
    }
    // qmllint enable unqualified

    // The panel's action bar, pinned above the list.
    RowLayout {
        id: actionBar

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        anchors.topMargin: Theme.spacingSmall
        spacing: Theme.spacing

        Item {
            Layout.fillWidth: true
        }

        // qmllint disable unqualified
        SecondaryButton {
            objectName: "newRoutineButton"
            text: screen.newRoutineText
            Accessible.name: screen.newRoutineText
            enabled: screen.canCreate
            onClicked: screen.newRoutine()
        }
        // qmllint enable unqualified
    }

    Spinner {
        objectName: "routinesFirstLoad"
        z: 1
        anchors.centerIn: scroll
        visible: screen.showsSpinner
    }

    VerticalScrollView {
        id: scroll

        anchors.top: actionBar.bottom
        anchors.topMargin: Theme.spacingSmall
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingLarge

            Notice {
                objectName: "routinesError"
                Layout.fillWidth: true
                visible: screen.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: screen.errorMessage
            }

            FormSection {
                Layout.fillWidth: true
                footer: screen.footerText

                CaptionText {
                    objectName: "routinesEmpty"
                    Layout.fillWidth: true
                    visible: screen.showsEmpty
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: screen.emptyText
                }

                // qmllint disable unqualified
                Repeater {
                    model: screen.rows

                    RoutineRow {
                        required property string routineId

                        Layout.fillWidth: true
                        onClicked: screen.openRoutine(routineId)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
