pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// The band of notices under the transcript, top to bottom: the error with "Dismiss", the reconnecting
// banner, how the last reply ended with "Retry", the phase of the reply in progress, the steering sent to
// it, and the messages waiting their turn with "Withdraw". Each row shows only while its condition holds.
ColumnLayout {
    id: root

    required property ConversationModel conversation
    // Fixed scenes hand a presentation with a state of its own.
    property StatusAreaPresentation presentation: StatusAreaPresentation {
        conversation: root.conversation
    }
    property bool snapshotMode: false

    // One of the area's buttons did its work; its row may be gone with it, and the keyboard with it.
    signal actionTaken

    spacing: Theme.spacingTight

    // With the spacing under it, the padding above the first row; nothing while no row shows.
    Item {
        Layout.preferredHeight: 0
    }

    NoticeRow {
        objectName: "conversationError"
        visible: root.presentation.errorText.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        symbol: "exclamationmark.triangle"
        text: root.presentation.errorText
        color: Theme.alert
        Accessible.role: Accessible.StaticText
        Accessible.name: root.presentation.errorAccessibleName

        SecondaryButton {
            id: dismissButton

            objectName: "dismissError"
            text: root.presentation.dismissTitle
            onClicked: {
                root.presentation.clearError();
                root.actionTaken();
            }
        }
    }

    ReconnectingBanner {
        visible: root.presentation.disconnectedNotice.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        text: root.presentation.disconnectedNotice
        retryTitle: root.presentation.retryNowTitle
        snapshotMode: root.snapshotMode
        onRetryNow: root.presentation.reconnect()
    }

    NoticeRow {
        objectName: "runNotice"
        visible: root.presentation.runNotice.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        symbol: "info.circle"
        text: root.presentation.runNotice

        SecondaryButton {
            id: retryButton

            objectName: "retryRun"
            visible: root.presentation.canRetry
            text: root.presentation.retryTitle
            Accessible.description: root.presentation.retryHint
            onClicked: {
                root.presentation.retryLastRun();
                root.actionTaken();
            }
        }
    }

    NoticeRow {
        objectName: "phaseRow"
        visible: root.presentation.showsPhase
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        symbol: root.presentation.phaseSymbol
        text: root.presentation.phaseText
        Accessible.role: Accessible.StaticText
        Accessible.name: root.presentation.phaseText
    }

    Repeater {
        model: root.presentation.steers

        delegate: NoticeRow {
            id: steerRow

            required property string content
            required property string outcome
            required property string accessibleName

            objectName: "steerRow"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            symbol: "arrow.turn.up.right"
            text: content
            maximumLineCount: 2
            Accessible.role: Accessible.StaticText
            Accessible.name: accessibleName

            CaptionText {
                text: steerRow.outcome
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
        }
    }

    ColumnLayout {
        objectName: "queueList"
        visible: root.presentation.queue.count > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        spacing: Theme.spacingHair

        CaptionText {
            text: root.presentation.queueHeader
            color: Theme.text
            font.pointSize: Theme.captionSize
            font.bold: true
        }

        Repeater {
            model: root.presentation.queue

            delegate: NoticeRow {
                id: queueRow

                required property string submissionId
                required property string label
                required property string withdrawLabel

                objectName: "queuedMessage"
                Layout.fillWidth: true
                text: label
                color: Theme.text
                maximumLineCount: 2
                Accessible.role: Accessible.StaticText
                Accessible.name: text

                LinkButton {
                    objectName: "withdrawButton"
                    text: root.presentation.withdrawTitle
                    Accessible.name: queueRow.withdrawLabel
                    onClicked: {
                        root.presentation.withdrawSubmission(queueRow.submissionId);
                        root.actionTaken();
                    }
                }
            }
        }

        CaptionText {
            visible: root.presentation.isQueueFull
            Layout.fillWidth: true
            text: root.presentation.queueFullText
        }
    }
}
