pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// The MCP part of the account's Connections panel: the connected servers (under their header, the card that
// follows a new connection, the model's messages and a browser sign-in that waits) with their state and
// actions, the API-key form while a server waits for its key, the directory (featured cards, then the other
// servers by category) and adding a server by its address. Disconnect asks first. Every text and condition
// comes from the section's screen.
ColumnLayout {
    id: root

    property McpConnectionsModel model
    // The account's Kovs, which the tool chooser offers.
    property KovListModel kovList
    property PanelRouter panels
    property bool snapshotMode: false
    // The card of the connected servers, which the panel scrolls to when it opens on MCP.
    readonly property Item serversCard: serversCard

    // A part that just appeared (a form that takes the keyboard, a message), for the panel to scroll into view.
    signal revealed(Item item)

    spacing: Theme.spacingXLarge - Theme.noteIndent

    McpServersScreen {
        id: screen

        model: root.model
        kovList: root.kovList
        panels: root.panels
    }

    // Fixed scenes show their models as made.
    Component.onCompleted: {
        if (!root.snapshotMode)
            screen.load();
    }

    // A directory's Connect was pressed with the keys in this section: they follow that server's connection,
    // in view where the section brings it, rather than the neighbour they waited on meanwhile (Add server by
    // URL, at the foot of the panel): Cancel while its browser sign-in waits, then the card that follows the
    // connection (Choose tools, else Dismiss), or, not connected, the server's own "Sign in again".
    property string connectingServer: ""

    function keysInside(): bool {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === root)
                return true;
        }
        return false;
    }

    // The keys are where Connect left them: in this section, or in a scope around it that Qt handed the keys
    // of the disabled button to, or nowhere.
    function keysLeftHere(): bool {
        const focused = root.Window.activeFocusItem;
        if (!focused || focused === root.Window.contentItem || root.keysInside())
            return true;
        for (let item = root.parent; item; item = item.parent) {
            if (item === focused)
                return true;
        }
        return false;
    }

    function connectFromDirectory(serverId: string) {
        root.connectingServer = root.keysInside() ? serverId : "";
        screen.connectServer(serverId);
    }

    Connections {
        target: screen

        function onStateChanged() {
            if (root.connectingServer.length === 0)
                return;
            // Keys the user took elsewhere meanwhile stay there.
            if (!root.keysLeftHere()) {
                root.connectingServer = "";
            } else if (screen.justConnectedText.length > 0) {
                root.connectingServer = "";
                (chooseTools.visible ? chooseTools : dismissButton).forceActiveFocus(Qt.TabFocusReason);
            } else if (screen.isWaitingForBrowser) {
                cancelSignIn.forceActiveFocus(Qt.TabFocusReason);
            } else if (!screen.isConnecting) {
                for (let i = 0; i < serverRows.count; ++i) {
                    const row = serverRows.itemAt(i) as McpServerRow;
                    if (row && row.directoryId === root.connectingServer)
                        row.takeKeys();
                }
                root.connectingServer = "";
            }
        }
    }

    // The key form takes the keyboard when it opens: the header name first, unless one is typed already.
    Connections {
        target: screen

        function onStateChanged() {
            if (screen.hasApiKeyRequest === keyCard.wasOpen)
                return;
            keyCard.wasOpen = screen.hasApiKeyRequest;
            if (!keyCard.wasOpen)
                return;
            const field = screen.headerName.length > 0 ? keyField : headerField;
            field.forceActiveFocus(Qt.TabFocusReason);
            root.revealed(keyCard);
        }
    }

    FormSection {
        id: serversCard

        objectName: "mcpServersSection"
        Layout.fillWidth: true
        header: McpServerTexts.serversHeader
        footer: McpServerTexts.serversFooter

        // The card that follows a new connection, then the section's messages and its browser wait, under its
        // own header: directly under "Connect GitHub" they read as GitHub's. Each scrolls into view when it
        // appears, wherever the user acted.
        ColumnLayout {
            objectName: "mcpJustConnected"
            Layout.fillWidth: true
            visible: screen.justConnectedText.length > 0
            spacing: Theme.cardRowSpacing

            BodyText {
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                text: screen.justConnectedText
                font.pointSize: Theme.calloutSize
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                SecondaryButton {
                    id: dismissButton

                    objectName: "mcpDismiss"
                    text: McpServerTexts.dismissTitle
                    onClicked: screen.dismissJustConnected()
                }

                Item {
                    Layout.fillWidth: true
                }

                PrimaryButton {
                    id: chooseTools

                    objectName: "mcpChooseTools"
                    visible: screen.directKovName.length > 0 || screen.hasKovChoices
                    text: McpServerTexts.chooseToolsTitle
                    Accessible.description: screen.directKovName.length > 0 ? screen.chooseToolsHint : ""
                    onClicked: {
                        if (screen.directKovName.length > 0) {
                            screen.openKov(root.panels ? root.panels.currentKovId : "");
                        } else {
                            kovMenu.openedFromKeyboard = !pressed;
                            kovMenu.popup(this, 0, height);
                        }
                    }
                }
            }

            KeyboardMenu {
                id: kovMenu

                objectName: "mcpKovMenu"
                padding: Theme.menuPadding

                background: Rectangle {
                    implicitWidth: Theme.menuWidth
                    radius: Theme.cardRadius
                    color: Theme.surface
                    border.width: Theme.lineWidth
                    border.color: Theme.hairline
                }

                // A Kov's name is the user's own text: the account menu's entry shows it as plain text.
                Repeater {
                    model: screen.kovChoices

                    AccountMenuItem {
                        id: kovChoice

                        required property string kovId
                        required property string name

                        objectName: "mcpKovChoice"
                        text: kovChoice.name
                        onTriggered: screen.openKov(kovChoice.kovId)
                    }
                }
            }
        }

        Notice {
            objectName: "mcpError"
            Layout.fillWidth: true
            visible: screen.errorText.length > 0
            symbol: "exclamationmark.triangle"
            text: screen.errorText
            color: Theme.alert
            Accessible.name: screen.errorAccessibleName
            onTextChanged: {
                if (text.length > 0)
                    root.revealed(this);
            }
        }

        Notice {
            objectName: "mcpNotice"
            Layout.fillWidth: true
            visible: screen.noticeText.length > 0
            symbol: "info.circle"
            text: screen.noticeText
            onTextChanged: {
                if (text.length > 0)
                    root.revealed(this);
            }
        }

        // A browser sign-in of a server waits: it can be ended here.
        RowLayout {
            objectName: "mcpSignInWait"
            Layout.fillWidth: true
            readonly property bool waiting: screen.isWaitingForBrowser

            visible: waiting
            spacing: Theme.spacingSmall
            onWaitingChanged: {
                if (waiting)
                    root.revealed(this);
            }

            CaptionText {
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                text: McpServerTexts.waitingText
                wrapMode: Text.WordWrap
            }

            SecondaryButton {
                id: cancelSignIn

                objectName: "mcpCancelSignIn"
                text: McpServerTexts.cancelTitle
                onClicked: screen.cancelSignIn()
            }
        }

        Repeater {
            id: serverRows

            model: screen.rows

            McpServerRow {
                servers: screen
            }
        }

        CaptionText {
            objectName: "mcpEmptyText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: screen.showsEmptyText
            text: McpServerTexts.emptyText
            font.pointSize: Theme.calloutSize
            wrapMode: Text.WordWrap
        }
    }

    // The API-key form: its typed key lives in the model, which empties it whenever the form changes hands.
    FormSection {
        id: keyCard

        property bool wasOpen: false

        objectName: "mcpApiKeyCard"
        Layout.fillWidth: true
        visible: screen.hasApiKeyRequest
        header: screen.apiKeyHeader
        footer: McpServerTexts.apiKeyFooter

        BodyText {
            objectName: "mcpApiKeyInstruction"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: screen.apiKeyInstruction
            font.pointSize: Theme.calloutSize
        }

        WorkbenchField {
            id: headerField

            objectName: "mcpHeaderField"
            Layout.fillWidth: true
            text: screen.headerName
            placeholderText: McpServerTexts.headerPlaceholder
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            Accessible.name: McpServerTexts.headerFieldName
            onTextEdited: screen.headerName = text
        }

        WorkbenchField {
            id: keyField

            objectName: "mcpKeyField"
            Layout.fillWidth: true
            text: root.model ? root.model.apiKeyText : ""
            echoMode: TextInput.Password
            placeholderText: McpServerTexts.keyPlaceholder
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            Accessible.name: McpServerTexts.keyFieldName
            onTextEdited: {
                if (root.model)
                    root.model.apiKeyText = text;
            }
        }

        Notice {
            objectName: "mcpApiKeyError"
            Layout.fillWidth: true
            visible: screen.apiKeyError.length > 0
            symbol: "exclamationmark.triangle"
            text: screen.apiKeyError
            color: Theme.alert
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            SecondaryButton {
                objectName: "mcpCancelKey"
                text: McpServerTexts.cancelTitle
                onClicked: screen.cancelKey()
            }

            Item {
                Layout.fillWidth: true
            }

            Spinner {
                visible: screen.isSavingApiKey
                size: Theme.spinnerSmall
            }

            PrimaryButton {
                objectName: "mcpSaveKey"
                enabled: screen.canSaveKey
                text: McpServerTexts.saveKeyTitle
                onClicked: screen.saveKey()
            }
        }
    }

    FormSection {
        objectName: "mcpDirectoryUnavailable"
        Layout.fillWidth: true
        visible: screen.showsDirectoryUnavailable
        header: McpServerTexts.quickAddHeader

        CaptionText {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: McpServerTexts.directoryUnavailableText
            font.pointSize: Theme.calloutSize
            wrapMode: Text.WordWrap
        }
    }

    FormSection {
        objectName: "mcpQuickAdd"
        Layout.fillWidth: true
        visible: screen.featured.count > 0
        header: McpServerTexts.quickAddHeader
        footer: McpServerTexts.quickAddFooter

        GridLayout {
            id: grid

            Layout.fillWidth: true
            columns: Math.max(1, Math.floor((width + columnSpacing) / (Theme.quickAddWidth + columnSpacing)))
            columnSpacing: Theme.cardRowSpacing
            rowSpacing: Theme.cardRowSpacing

            // qmllint disable unqualified
            Repeater {
                model: screen.featured

                QuickAddCard {
                    objectName: "mcpQuickAddCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Theme.quickAddWidth
                    Layout.alignment: Qt.AlignTop
                    disabled: screen.isConnecting
                    snapshotMode: root.snapshotMode
                    onConnectClicked: serverId => root.connectFromDirectory(serverId)
                }
            }
            // qmllint enable unqualified
        }
    }

    FormSection {
        objectName: "mcpMore"
        Layout.fillWidth: true
        visible: screen.more.count > 0
        header: McpServerTexts.moreHeader

        // qmllint disable unqualified
        Repeater {
            model: screen.more

            ColumnLayout {
                id: entry

                required property int index
                required property string heading
                required property bool separatorAfter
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

                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                CaptionText {
                    Layout.fillWidth: true
                    Layout.topMargin: entry.index > 0 ? Theme.spacingSmall : 0
                    visible: entry.heading.length > 0
                    text: entry.heading
                    font.family: Theme.monoFamily
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                DirectoryListRow {
                    objectName: "mcpDirectoryRow"
                    Layout.fillWidth: true
                    serverId: entry.serverId
                    name: entry.name
                    description: entry.description
                    remoteIcon: entry.remoteIcon
                    letter: entry.letter
                    paletteIndex: entry.paletteIndex
                    entryState: entry.entryState
                    busy: entry.busy
                    connectedText: entry.connectedText
                    connectHint: entry.connectHint
                    statusText: entry.statusText
                    statusTone: entry.statusTone
                    disabled: screen.isConnecting
                    snapshotMode: root.snapshotMode
                    onConnectClicked: serverId => root.connectFromDirectory(serverId)
                }

                Hairline {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingSmall
                    visible: entry.separatorAfter
                }
            }
        }
        // qmllint enable unqualified
    }

    FormSection {
        objectName: "mcpAddByUrl"
        Layout.fillWidth: true
        visible: screen.showsAddByUrl
        header: McpServerTexts.addByUrlHeader
        footer: McpServerTexts.addByUrlFooter

        WorkbenchField {
            objectName: "mcpUrlField"
            Layout.fillWidth: true
            text: screen.urlText
            placeholderText: McpServerTexts.urlPlaceholder
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            Accessible.name: McpServerTexts.urlFieldName
            onTextEdited: screen.urlText = text
        }

        WorkbenchField {
            objectName: "mcpNameField"
            Layout.fillWidth: true
            text: screen.nameText
            placeholderText: McpServerTexts.namePlaceholder
            Accessible.name: McpServerTexts.nameFieldName
            onTextEdited: screen.nameText = text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Item {
                Layout.fillWidth: true
            }

            Spinner {
                visible: screen.isConnectingUrl
                size: Theme.spinnerSmall
            }

            PrimaryButton {
                objectName: "mcpConnectUrl"
                enabled: screen.canConnectUrl
                text: McpServerTexts.connectTitle
                onClicked: screen.connectAddress()
            }
        }
    }

    // Takes no room in the column: its popup shows over the window.
    ConfirmationDialog {
        objectName: "mcpDisconnectDialog"
        visible: false
        shown: screen.confirmsDisconnect
        title: McpServerTexts.disconnectQuestion
        message: screen.disconnectMessage
        confirmText: McpServerTexts.disconnectTitle
        destructive: true
        onConfirmed: screen.confirmDisconnect()
        onDismissed: screen.dismissDisconnect()
    }
}
