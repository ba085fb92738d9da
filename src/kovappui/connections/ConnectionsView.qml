pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// The account's Connections panel: its GitHub accounts with their messages and state, Reconnect and
// Disconnect (which asks first), and Connect GitHub; below them its MCP servers and their directory. While the browser step
// waits the panel offers Cancel, so a sign-in tab that never comes back cannot hold it. It loads the
// accounts each time it opens.
Item {
    id: root

    property ConnectionsModel model
    // The account's MCP servers, shown below its GitHub accounts when present.
    property McpConnectionsModel mcp
    // The account's Kovs, which the MCP servers' tool chooser offers.
    property KovListModel kovList
    property PanelRouter panels
    // Opened for MCP: the panel starts at the MCP servers.
    property bool focusMcp: false
    property bool snapshotMode: false

    ConnectionsScreen {
        id: screen

        model: root.model
    }

    // Opened for MCP, the panel keeps the MCP servers at its top while what is above them loads, until the
    // user scrolls.
    property bool holdsMcpInView: focusMcp

    Component.onCompleted: {
        screen.load();
        mcpScroll.restart();
    }

    // Brings a part that just appeared into view once the layout has placed it.
    Timer {
        id: revealLater

        property Item item

        interval: 0
        onTriggered: {
            if (item)
                root.reveal(item);
        }
    }

    // Scrolls once the layout has settled on the next turn.
    Timer {
        id: mcpScroll

        interval: 0
        onTriggered: root.showMcp()
    }

    // Scrolls just enough that `item` shows whole, or its top when it is taller than the panel.
    function reveal(item) {
        const flick = scroll.contentItem as Flickable;
        const top = item.mapToItem(column, 0, 0).y + column.y;
        const bottom = top + item.height + Theme.spacingLarge;
        if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, top - Theme.spacingLarge);
        else if (top < flick.contentY)
            flick.contentY = Math.max(0, top - Theme.spacingLarge);
    }

    // A message that appears is brought into view, wherever the user acted; opened for MCP, the panel stays
    // at the MCP servers until the user moves it.
    function revealMessage(notice) {
        if (notice.text.length === 0 || root.holdsMcpInView)
            return;
        revealLater.item = notice;
        revealLater.restart();
    }

    function showMcp() {
        if (!root.holdsMcpInView || !mcpSection.visible)
            return;
        const flick = scroll.contentItem as Flickable;
        const target = mcpSection.serversCard.mapToItem(column, 0, 0).y + column.y - Theme.spacingLarge;
        flick.contentY = Math.max(0, Math.min(target, flick.contentHeight - flick.height));
        root.takeMcpFocus();
    }

    // Opened for MCP, the keyboard starts at the first control of the MCP part, once it has one; a keyboard
    // already outside the panel is left where it is.
    property bool mcpFocused: false

    function contains(outer, item) {
        let inside = item;
        while (inside && inside !== outer)
            inside = inside.parent;
        return item !== null && inside === outer;
    }

    function takeMcpFocus() {
        if (root.mcpFocused)
            return;
        const first = mcpSection.nextItemInFocusChain(true);
        if (!first || !root.contains(mcpSection, first))
            return;
        const focused = root.Window.activeFocusItem;
        if (focused && !root.contains(root, focused))
            return;
        root.mcpFocused = true;
        first.forceActiveFocus(Qt.TabFocusReason);
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        Connections {
            target: scroll.contentItem as Flickable

            function onMovementStarted() {
                root.holdsMcpInView = false;
            }
        }

        ColumnLayout {
            id: column

            onImplicitHeightChanged: mcpScroll.restart()

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge - Theme.noteIndent

            FormSection {
                objectName: "githubSection"
                Layout.fillWidth: true
                header: screen.githubHeader
                footer: screen.githubFooter

                // GitHub's messages under its own header, as the MCP servers' are under theirs: at the head of
                // the panel, a browser sign-in that did not finish could be either's.
                Notice {
                    objectName: "connectionsError"
                    Layout.fillWidth: true
                    visible: screen.errorText.length > 0
                    symbol: "exclamationmark.triangle"
                    text: screen.errorText
                    color: Theme.alert
                    Accessible.name: screen.errorAccessibleName
                    onTextChanged: root.revealMessage(this)
                }

                Notice {
                    objectName: "connectionsNotice"
                    Layout.fillWidth: true
                    visible: screen.noticeText.length > 0
                    symbol: "info.circle"
                    text: screen.noticeText
                    onTextChanged: root.revealMessage(this)
                }

                // qmllint disable unqualified
                Repeater {
                    model: screen.rows

                    ColumnLayout {
                        id: row

                        required property string connectionId
                        required property string accountLabel
                        required property string providerName
                        required property string statusText
                        required property int statusTone
                        required property string scopesText
                        required property string explanation
                        required property bool canReconnect
                        required property bool disconnecting

                        objectName: "connectionRow"
                        Layout.fillWidth: true
                        spacing: Theme.spacingTight

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingSmall

                            Icon {
                                name: "person.crop.circle"
                                size: Theme.iconMedium
                                color: Theme.text
                            }

                            BodyText {
                                Layout.fillWidth: true
                                text: row.accountLabel
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                            }

                            CaptionText {
                                objectName: "statusText"
                                text: row.statusText
                                font.weight: Font.Bold
                                color: row.statusTone === StatusTone.Pass ? Theme.pass : row.statusTone === StatusTone.Warning ? Theme.emberText : Theme.alert
                            }
                        }

                        CaptionText {
                            Layout.fillWidth: true
                            text: row.providerName
                        }

                        CaptionText {
                            Layout.fillWidth: true
                            visible: row.scopesText.length > 0
                            text: row.scopesText
                        }

                        // Wrapped to the row's width: a preferred width of its own would be its unwrapped line.
                        BodyText {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            visible: row.explanation.length > 0
                            text: row.explanation
                            font.pointSize: Theme.footnoteSize
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingSmall

                            SecondaryButton {
                                objectName: "reconnectButton"
                                visible: row.canReconnect
                                enabled: !screen.isConnecting
                                text: screen.reconnectTitle
                                onClicked: screen.connectAccount()
                            }

                            Item {
                                Layout.fillWidth: true
                            }

                            DestructiveButton {
                                objectName: "disconnectButton"
                                enabled: !row.disconnecting
                                text: screen.disconnectTitle
                                onClicked: screen.requestDisconnect(row.connectionId)
                            }
                        }
                    }
                }
                // qmllint enable unqualified

                CaptionText {
                    objectName: "emptyText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    visible: screen.showsEmptyText
                    text: screen.emptyText
                    font.pointSize: Theme.calloutSize
                    wrapMode: Text.WordWrap
                }
            }

            FormSection {
                Layout.fillWidth: true

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    PrimaryButton {
                        id: connectButton

                        // Connect was pressed with the keys: they follow to Cancel while the browser step waits,
                        // and come back once Connect works again.
                        property bool hadKeys: false

                        objectName: "connectButton"
                        text: screen.connectTitle
                        enabled: !screen.isConnecting
                        onClicked: {
                            connectButton.hadKeys = connectButton.activeFocus;
                            screen.connectAccount();
                        }
                        onEnabledChanged: {
                            if (!enabled || !connectButton.hadKeys)
                                return;
                            connectButton.hadKeys = false;
                            if (root.contains(root, root.Window.activeFocusItem))
                                connectButton.forceActiveFocus(Qt.TabFocusReason);
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    SecondaryButton {
                        objectName: "cancelConnectButton"
                        visible: screen.canCancelConnect
                        text: screen.cancelTitle
                        onClicked: screen.cancelConnect()
                        // The keys Connect left, beside "Connecting…", not on another server's Connect.
                        onVisibleChanged: {
                            if (visible && connectButton.hadKeys && root.contains(root, root.Window.activeFocusItem))
                                forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                }

                CaptionText {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    visible: screen.canCancelConnect
                    text: screen.waitingText
                    wrapMode: Text.WordWrap
                }
            }

            McpServersSection {
                id: mcpSection

                objectName: "mcpSection"
                Layout.fillWidth: true
                visible: root.mcp !== null
                model: root.mcp
                kovList: root.kovList
                panels: root.panels
                snapshotMode: root.snapshotMode
                onRevealed: item => {
                    root.holdsMcpInView = false;
                    revealLater.item = item;
                    revealLater.restart();
                }
            }
        }
    }

    ConfirmationDialog {
        objectName: "disconnectDialog"
        shown: screen.confirmsDisconnect
        title: screen.disconnectQuestion
        message: screen.disconnectMessage
        confirmText: screen.disconnectTitle
        destructive: true
        onConfirmed: screen.confirmDisconnect()
        onDismissed: screen.dismissDisconnect()
    }
}
