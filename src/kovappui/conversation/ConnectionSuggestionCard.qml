import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// A reply's suggestion to connect GitHub or an MCP server: icon, name, reason, and the action of its state
// (Connect, Connecting…, Connected). A failed attempt shows its sentence and offers Connect again.
Rectangle {
    id: root

    // What the card shows, as its presentation works it out.
    required property suggestionCard card
    property bool snapshotMode: false

    signal connectRequested

    implicitWidth: row.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: row.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: root.card.accessibilityText

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacing

        SuggestionIcon {
            Layout.alignment: Qt.AlignVCenter
            remoteIcon: root.card.remoteIcon
            letter: root.card.letter
            paletteIndex: root.card.paletteIndex
            size: Theme.tileXLarge
            snapshotMode: root.snapshotMode
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingHair

            HeadingText {
                Layout.fillWidth: true
                text: root.card.displayName
                maximumLineCount: 1
                Accessible.ignored: true
            }

            CaptionText {
                visible: root.card.reason.length > 0
                Layout.fillWidth: true
                text: root.card.reason
                Accessible.ignored: true
            }

            CaptionText {
                visible: root.card.failure.length > 0
                Layout.fillWidth: true
                text: root.card.failure
                color: Theme.emberText
            }
        }

        Row {
            visible: root.card.action === SuggestionCardPresentation.Connected
            Layout.leftMargin: Theme.spacingSmall - Theme.spacing
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingTight

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: Theme.iconMedium
                color: Theme.pass
            }

            BodyText {
                anchors.verticalCenter: parent.verticalCenter
                text: SuggestionCardPresentation.connected
                color: Theme.pass
                font.pointSize: Theme.calloutSize
                wrapMode: Text.NoWrap
            }
        }

        Row {
            visible: root.card.action === SuggestionCardPresentation.Connecting
            Layout.leftMargin: Theme.spacingSmall - Theme.spacing
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingCompact

            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.snapshotMode
                size: Theme.spinnerSmall
            }

            CaptionText {
                anchors.verticalCenter: parent.verticalCenter
                text: SuggestionCardPresentation.connecting
                font.pointSize: Theme.calloutSize
                wrapMode: Text.NoWrap
            }
        }

        SecondaryButton {
            visible: root.card.action === SuggestionCardPresentation.ConnectButton && !root.snapshotMode
            Layout.leftMargin: Theme.spacingSmall - Theme.spacing
            Layout.alignment: Qt.AlignVCenter
            text: SuggestionCardPresentation.connect
            Accessible.name: root.card.connectLabel
            Accessible.description: root.card.connectHint
            onClicked: root.connectRequested()
        }

        // The still likeness of "Connect" in fixed scenes: no action.
        Rectangle {
            visible: root.card.action === SuggestionCardPresentation.ConnectButton && root.snapshotMode
            Layout.leftMargin: Theme.spacingSmall - Theme.spacing
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: stillConnect.implicitWidth + 2 * Theme.secondaryPaddingH
            implicitHeight: stillConnect.implicitHeight + 2 * Theme.secondaryPaddingV
            radius: Theme.controlRadius
            color: "transparent"
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            BodyText {
                id: stillConnect

                anchors.centerIn: parent
                text: SuggestionCardPresentation.connect
                font.pointSize: Theme.calloutSize
                wrapMode: Text.NoWrap
            }
        }
    }
}
