import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// What a directory entry offers: Connect (with a spinner while its connect runs), how the connection made from
// it stands ("Connected", or "Needs sign-in" while it waits for its sign-in), or, for a server that cannot be
// connected now, a Connect that cannot be used; the card or row around it shows the note why.
RowLayout {
    id: root

    required property string name
    required property int entryState
    required property bool busy
    required property bool disabled
    required property string connectedText
    required property string connectHint
    required property string statusText
    required property int statusTone

    signal connectClicked

    spacing: Theme.spacingSmall

    Spinner {
        visible: root.entryState === DirectoryEntry.Connectable && root.busy
        size: Theme.spinnerSmall
    }

    Item {
        readonly property bool fills: root.entryState === DirectoryEntry.Connectable
                                      || root.entryState === DirectoryEntry.Unavailable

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
            name: root.statusTone === StatusTone.Pass ? "checkmark.circle.fill" : "exclamationmark.circle"
            size: Theme.iconSmall
            color: statusLabel.color
        }

        BodyText {
            id: statusLabel

            text: root.statusText
            color: root.statusTone === StatusTone.Pass ? Theme.pass : root.statusTone === StatusTone.Warning ? Theme.emberText : Theme.alert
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
