import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// A featured server of the directory: icon and name, a two-line description (blank lines keep every card
// the same height), and what the entry offers.
Rectangle {
    id: root

    required property string serverId
    required property string name
    required property string description
    required property string remoteIcon
    required property string letter
    required property int paletteIndex
    required property int entryState
    required property bool busy
    required property string connectedText
    required property string connectHint
    required property string statusText
    required property int statusTone
    property bool disabled: false
    property bool snapshotMode: false

    signal connectClicked(string serverId)

    implicitHeight: card.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: root.name

    ColumnLayout {
        id: card

        x: Theme.cardPadding
        y: Theme.cardPadding
        width: root.width - 2 * Theme.cardPadding
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            SuggestionIcon {
                size: Theme.tileLarge
                remoteIcon: root.remoteIcon
                letter: root.letter
                paletteIndex: root.paletteIndex
                snapshotMode: root.snapshotMode
            }

            BodyText {
                Layout.fillWidth: true
                text: root.name
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }

        CaptionText {
            id: description

            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.minimumHeight: Math.ceil(2 * fontMetrics.lineSpacing)
            text: root.description.length > 0 ? root.description : " "
            font.pointSize: Theme.footnoteSize
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight

            FontMetrics {
                id: fontMetrics

                font: description.font
            }
        }

        // A card is too narrow for the note beside Connect.
        CaptionText {
            objectName: "unavailableNote"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: root.entryState === DirectoryEntry.Unavailable
            text: McpServerTexts.unavailableText
            font.pointSize: Theme.footnoteSize
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        DirectoryActionView {
            Layout.fillWidth: true
            name: root.name
            entryState: root.entryState
            busy: root.busy
            disabled: root.disabled
            connectedText: root.connectedText
            connectHint: root.connectHint
            statusText: root.statusText
            statusTone: root.statusTone
            onConnectClicked: root.connectClicked(root.serverId)
        }
    }
}
