import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// A server of the directory's category lists: icon, name over a one-line description, and what the entry
// offers. The note of a server that cannot be connected now stands under the description: beside its Connect
// it took the name's room in a narrow panel, down to an ellipsis.
RowLayout {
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

    spacing: Theme.cardRowSpacing
    Accessible.role: Accessible.Grouping
    Accessible.name: root.name

    SuggestionIcon {
        size: Theme.tileSmall
        remoteIcon: root.remoteIcon
        letter: root.letter
        paletteIndex: root.paletteIndex
        snapshotMode: root.snapshotMode
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: Theme.spacingHair / 2

        BodyText {
            Layout.fillWidth: true
            text: root.name
            font.pointSize: Theme.calloutSize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }

        CaptionText {
            objectName: "directoryDescription"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: root.description.length > 0
            text: root.description
            font.pointSize: Theme.footnoteSize
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }

        CaptionText {
            objectName: "unavailableNote"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: root.entryState === DirectoryEntry.Unavailable
            text: McpServerTexts.unavailableText
            font.pointSize: Theme.footnoteSize
            wrapMode: Text.WordWrap
        }
    }

    // At its own size: a layout fills by default, which would split the row with the description.
    DirectoryActionView {
        Layout.fillWidth: false
        Layout.leftMargin: Theme.spacingSmall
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
