import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// What a directory entry offers: Connect (with a spinner while its connect runs), "Connected", or a note
// that the server cannot be connected now beside a Connect that cannot be used.
RowLayout {
    id: root

    required property string name
    required property int entryState
    required property bool busy
    required property bool disabled
    required property string connectedText
    required property string connectHint
    // Whether the note of a server that cannot be connected sits beside Connect; a narrow card shows it above.
    property bool notesBeside: true

    signal connectClicked

    spacing: Theme.spacingSmall

    Spinner {
        visible: root.entryState === DirectoryEntry.Connectable && root.busy
        size: Theme.spinnerSmall
    }

    // Beside Connect only in a list row, where the action takes its own width: the note's whole line.
    CaptionText {
        objectName: "unavailableNote"
        visible: root.notesBeside && root.entryState === DirectoryEntry.Unavailable
        text: McpServerTexts.unavailableText
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.WordWrap
    }

    Item {
        readonly property bool fills: root.entryState === DirectoryEntry.Connectable
                                      || (!root.notesBeside && root.entryState === DirectoryEntry.Unavailable)

        Layout.fillWidth: fills
        visible: fills
    }

    RowLayout {
        objectName: "connectedLabel"
        visible: root.entryState === DirectoryEntry.Connected
        spacing: Theme.spacingTight
        Accessible.role: Accessible.StaticText
        Accessible.name: root.connectedText

        Icon {
            name: "checkmark.circle.fill"
            size: Theme.iconSmall
            color: Theme.pass
        }

        BodyText {
            text: McpServerTexts.connectedTitle
            color: Theme.pass
            font.pointSize: Theme.calloutSize
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
    }

    SecondaryButton {
        objectName: "directoryConnectButton"
        visible: root.entryState !== DirectoryEntry.Connected
        enabled: root.entryState === DirectoryEntry.Connectable && !root.disabled
        text: McpServerTexts.connectTitle
        Accessible.name: root.connectHint
        onClicked: root.connectClicked()
    }
}
