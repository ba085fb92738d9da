import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// A file the Kov made while replying: symbol, name, type and size, where it came from, and "Open".
Rectangle {
    id: root

    // A map of FileCardsPresentation.artifact().
    required property var card
    property bool snapshotMode: false

    signal open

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
        spacing: Theme.cardRowSpacing

        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: root.card.symbol
            size: Theme.iconCard
            color: Theme.emberText
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingHair

            BodyText {
                Layout.fillWidth: true
                text: root.card.name
                font.family: Theme.monoFamily
                font.pointSize: Theme.calloutSize
                font.weight: Font.DemiBold
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                text: root.card.detail
                font.family: Theme.monoFamily
                font.pointSize: Theme.captionSize
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                text: root.card.provenance
                font.family: Theme.monoFamily
                font.pointSize: Theme.captionSize * 0.92
                Accessible.ignored: true
            }
        }

        SecondaryButton {
            visible: !root.snapshotMode
            Layout.leftMargin: Theme.spacingSmall - Theme.cardRowSpacing
            Layout.alignment: Qt.AlignVCenter
            text: FileCardsPresentation.open
            Accessible.name: root.card.openLabel
            onClicked: root.open()
        }

        // The still likeness of "Open" in fixed scenes: no action.
        Rectangle {
            visible: root.snapshotMode
            Layout.leftMargin: Theme.spacingSmall - Theme.cardRowSpacing
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: stillOpen.implicitWidth + 2 * Theme.secondaryPaddingH
            implicitHeight: stillOpen.implicitHeight + 2 * Theme.secondaryPaddingV
            radius: Theme.controlRadius
            color: "transparent"
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            BodyText {
                id: stillOpen

                anchors.centerIn: parent
                text: FileCardsPresentation.open
                font.pointSize: Theme.calloutSize
                wrapMode: Text.NoWrap
            }
        }
    }
}
