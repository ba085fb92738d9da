import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Schedule

// The Activity panel: "Mark all read", then the account's feed, newest first, each item with its unread
// dot; "Load earlier" under the list. A click on an item looks its target up and opens its detail panel. The
// feed loads each time the panel shows and every 30 seconds while it does; F5 loads it again.
Item {
    id: root

    // The account's routines (the feed) and approvals (an item's approval); null while signed out.
    property ScheduleFeature schedule
    property ApprovalsModel approvals
    // Whether notifications can arrive, and the opened activity link to show.
    property PushModel push
    property OpenedActivityLink link
    property PanelRouter panels
    // The feed has loaded: until then the keys wait in the panel for an item's row.
    readonly property bool loaded: screen.hasLoaded

    ActivityScreen {
        id: screen

        feature: root.schedule
        approvals: root.approvals
        push: root.push
        link: root.link
        panels: root.panels
        active: root.visible
        drawn: false
    }

    // Drawn once: an opened link's detail may go on top.
    Connections {
        target: root.Window.window
        enabled: !screen.drawn

        function onFrameSwapped() {
            screen.drawn = true;
        }
    }

    Shortcut {
        sequence: "F5"
        enabled: root.visible
        onActivated: screen.reload()
    }

    // The panel's action bar, pinned above the feed.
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

        SecondaryButton {
            objectName: "markAllReadButton"
            text: screen.markAllReadTitle
            enabled: screen.canMarkAllRead
            onClicked: screen.markAllRead()
        }
    }

    // Before the account's feed exists, and while the first page loads over an empty feed.
    Spinner {
        objectName: "activitySpinner"
        z: 1
        anchors.centerIn: list
        visible: !screen.hasModel || screen.showsSpinner
        size: Theme.spinnerLarge
    }

    // The list's header, rows and footer are made by the list, outside this file's scope of ids.
    // qmllint disable unqualified
    ListView {
        id: list

        objectName: "activityList"
        anchors.top: actionBar.bottom
        anchors.topMargin: Theme.spacingSmall
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: screen.hasModel
        clip: true
        model: screen.rows
        spacing: 0
        boundsBehavior: Flickable.StopAtBounds
        // Only while there is something to scroll: the bar takes presses at the rows' right edge even unseen.
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        header: ColumnLayout {
            width: list.width
            spacing: Theme.spacing

            Notice {
                objectName: "activityError"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                visible: screen.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                text: screen.errorMessage
                color: Theme.alert
            }

            Notice {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                visible: screen.notificationsNotice.length > 0
                symbol: "bell.slash"
                text: screen.notificationsNotice
            }

            Item {
                Layout.preferredHeight: Theme.spacingHair
            }
        }

        delegate: TapRow {
            id: row

            required property int index
            required property string rowId
            required property string kindLabel
            required property string title
            required property string kovName
            required property bool isUnread
            required property string when
            required property string explanation
            required property string spoken
            required property bool isBusy

            width: list.width
            fillsList: true
            leftPadding: Theme.spacingLarge
            rightPadding: Theme.spacingLarge
            topPadding: Theme.spacingSmall
            bottomPadding: Theme.spacingSmall
            Accessible.name: spoken
            onClicked: screen.open(row.rowId)

            contentItem: ActivityRowView {
                kindLabel: row.kindLabel
                title: row.title
                kovName: row.kovName
                isUnread: row.isUnread
                when: row.when
                explanation: row.explanation
                isBusy: row.isBusy
            }

            Hairline {
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.spacingLarge
                visible: row.index < list.count - 1
            }
        }

        footer: ColumnLayout {
            width: list.width
            spacing: Theme.spacing

            SecondaryButton {
                objectName: "loadEarlierButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacing
                visible: screen.showsLoadEarlier
                text: screen.loadEarlierTitle
                onClicked: screen.loadEarlier()
            }

            ColumnLayout {
                objectName: "activityEmptyState"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingXLarge * 2
                Layout.leftMargin: Theme.spacingXLarge
                Layout.rightMargin: Theme.spacingXLarge
                visible: screen.showsEmptyState
                spacing: Theme.spacingSmall

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "bell"
                    size: Theme.iconEmblem
                    color: Theme.muted
                }

                HeadingText {
                    Layout.fillWidth: true
                    text: screen.emptyTitle
                    horizontalAlignment: Text.AlignHCenter
                }

                CaptionText {
                    Layout.fillWidth: true
                    text: screen.emptyDescription
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            Item {
                Layout.preferredHeight: Theme.spacingLarge
            }
        }
    }
    // qmllint enable unqualified
}
