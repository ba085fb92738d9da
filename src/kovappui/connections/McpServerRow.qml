import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// One of the account's MCP servers: its name and state, the address and tools it offers, why it cannot work
// now, a notice when its tools changed, and its actions (sign in again or enter a key, refresh, disconnect).
ColumnLayout {
    id: row

    // The section's screen, which does what the row asks.
    required property McpServersScreen servers

    required property string connectionId
    required property string title
    required property string statusText
    required property int statusTone
    required property string detailLine
    required property string explanation
    required property bool showsChangedTools
    required property string signInTitle
    required property bool reconnecting
    required property bool refreshing
    required property bool reviewing
    required property bool disconnecting
    required property string directoryId

    // The keys come to the server: to "Sign in again" (or "Enter key") where it asks for one, else to Refresh.
    function takeKeys() {
        (signIn.visible && signIn.enabled ? signIn : refresh).forceActiveFocus(Qt.TabFocusReason);
    }

    objectName: "mcpServerRow"
    Layout.fillWidth: true
    Layout.topMargin: Theme.spacingHair
    Layout.bottomMargin: Theme.spacingHair
    spacing: Theme.spacingTight

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        Icon {
            name: "server.rack"
            size: Theme.iconMedium
            color: Theme.text
        }

        BodyText {
            Layout.fillWidth: true
            text: row.title
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }

        CaptionText {
            objectName: "mcpStatusText"
            text: row.statusText
            font.weight: Font.Bold
            color: row.statusTone === StatusTone.Pass ? Theme.pass : row.statusTone === StatusTone.Warning ? Theme.emberText : Theme.alert
        }
    }

    CaptionText {
        objectName: "mcpDetailLine"
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        text: row.detailLine
        font.family: Theme.monoFamily
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }

    BodyText {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        visible: row.explanation.length > 0
        text: row.explanation
        font.pointSize: Theme.footnoteSize
    }

    RowLayout {
        Layout.fillWidth: true
        visible: row.showsChangedTools
        spacing: Theme.spacingSmall

        Notice {
            Layout.fillWidth: true
            symbol: "exclamationmark.triangle"
            text: McpServerTexts.changedToolsText
            color: Theme.emberText
        }

        SecondaryButton {
            objectName: "mcpReviewButton"
            Layout.leftMargin: Theme.spacingTight
            enabled: !row.reviewing
            text: McpServerTexts.reviewTitle
            onClicked: row.servers.review(row.connectionId)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        SecondaryButton {
            id: signIn

            objectName: "mcpSignInButton"
            visible: row.signInTitle.length > 0
            enabled: !row.reconnecting
            text: row.signInTitle
            onClicked: row.servers.reconnect(row.connectionId)
        }

        SecondaryButton {
            id: refresh

            objectName: "mcpRefreshButton"
            enabled: !row.refreshing
            text: McpServerTexts.refreshTitle
            onClicked: row.servers.refresh(row.connectionId)
        }

        Spinner {
            visible: row.refreshing
            size: Theme.spinnerSmall
        }

        Item {
            Layout.fillWidth: true
        }

        DestructiveButton {
            objectName: "mcpDisconnectButton"
            enabled: !row.disconnecting
            text: McpServerTexts.disconnectTitle
            onClicked: row.servers.requestDisconnect(row.connectionId)
        }
    }
}
