import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections
import Kovs.Conversation

// One Kov's conversation: the archived banner, then the transcript, the status area and the composer (or,
// for a routine's history, a note that it takes no input); an empty conversation shows the status area and
// the welcome view, which holds the composer. Files dropped anywhere on it are attached. While it shows, the
// conversation is loaded and listened to, read reporting follows what is on screen, and the model's
// announcements are said to assistive technologies.
FocusScope {
    id: root

    // The account's Kovs (the conversation, its Kov) and routines (scheduling a message); null while signed out.
    required property KovsFeature kovs
    property ScheduleFeature schedule
    // Whether replies name their model, and the names the account's catalogue gives them.
    property DisplayPreferences display
    property ModelCatalogModel catalog
    // What the approval cards show: the account's approvals, its delegation (the heading) and MCP servers.
    property ApprovalsModel approvals
    property DelegationFeature delegation
    property McpConnectionsModel servers
    required property string kovId
    property PanelRouter panels
    // The window's title while the screen shows.
    readonly property string title: conversationScreen.conversation ? conversationScreen.conversation.kovName : conversationScreen.kovName
    readonly property ConversationScreen screen: conversationScreen
    // Files are dragged over the screen.
    property bool isDropTargeted: false

    // The window asks for the composer when the user opens this Kov; the composer may come later, with the
    // conversation, and then takes the keyboard as it comes.
    property bool composerWanted: false

    function focusComposer() {
        root.composerWanted = true;
        root.takeComposerFocus();
    }

    // The body swaps the welcome state and the transcript as the conversation fills or empties (the first
    // message sent; a new Kov's empty conversation once loaded): the keyboard follows to the new composer
    // unless it went elsewhere, so nothing typed meanwhile is lost.
    function composerAppeared(composer: Composer) {
        const focused = root.Window.activeFocusItem;
        let inBody = false;
        for (let item = focused; item; item = item.parent)
            inBody = inBody || item === body;
        if (!focused || focused === root.Window.contentItem || inBody) {
            composer.textBox.forceActiveFocus();
            // The draft typed so far came along: typing goes on at its end.
            composer.textBox.editor.cursorPosition = composer.textBox.editor.length;
        }
        root.takeComposerFocus();
    }

    function takeComposerFocus() {
        if (!root.composerWanted)
            return;
        let items = [body];
        while (items.length > 0) {
            const item = items.shift();
            if (item.objectName === "composerTextBox" && item.visible && item.enabled) {
                root.composerWanted = false;
                item.forceActiveFocus(Qt.OtherFocusReason);
                // Typing goes on at the end of the draft.
                item.editor.cursorPosition = item.editor.length;
                return;
            }
            for (let i = 0; i < item.children.length; ++i)
                items.push(item.children[i]);
        }
    }

    Component.onCompleted: conversationScreen.appear()
    Component.onDestruction: conversationScreen.disappear()

    ConversationScreen {
        id: conversationScreen

        kovs: root.kovs
        scheduleFeature: root.schedule
        panels: root.panels
        kovId: root.kovId
        onAnnounce: text => announcer.announce(text)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    ReadActivityTracker {
        model: conversationScreen.conversation
    }

    Announcer {
        id: announcer

        objectName: "announcer"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: announcer.text
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "archivedBanner"
            visible: conversationScreen.conversation !== null && conversationScreen.conversation.isArchived
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 2 * (Theme.spacingSmall + Theme.spacingHair)
            color: Theme.inset

            RowLayout {
                id: bannerRow

                anchors.fill: parent
                anchors.margins: Theme.spacingSmall + Theme.spacingHair
                spacing: Theme.spacingSmall

                Icon {
                    name: "archivebox"
                    size: Theme.iconSmall
                    color: Theme.muted
                }

                BodyText {
                    Layout.fillWidth: true
                    text: conversationScreen.archivedBanner
                    font.pointSize: Theme.calloutSize
                }

                SecondaryButton {
                    objectName: "restoreButton"
                    text: conversationScreen.restoreTitle
                    onClicked: conversationScreen.restore()
                }
            }
        }

        // The welcome state and the transcript swap as the conversation fills or empties.
        Loader {
            id: body

            objectName: "conversationBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: conversationScreen.conversation !== null
            focus: true
            sourceComponent: conversationScreen.showsWelcome ? welcomeBody : transcriptBody
        }
    }

    // qmllint disable unqualified
    Component {
        id: welcomeBody

        ColumnLayout {
            spacing: 0

            StatusArea {
                Layout.fillWidth: true
                Layout.maximumWidth: conversationScreen.columnWidth + 2 * Theme.spacingLarge
                Layout.alignment: Qt.AlignHCenter
                conversation: conversationScreen.conversation
            }

            WelcomeView {
                objectName: "welcomeView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                kovName: conversationScreen.conversation.kovName
                suggestions: conversationScreen.welcomeSuggestions
                // The starter fills the composer, where the user goes on writing.
                onPicked: prompt => {
                    conversationScreen.pickSuggestion(prompt);
                    root.focusComposer();
                }

                Composer {
                    width: parent.width
                    conversation: conversationScreen.conversation
                    onScheduleRequested: text => conversationScreen.schedule(text)
                    Component.onCompleted: root.composerAppeared(this)
                }
            }
        }
    }

    Component {
        id: transcriptBody

        ColumnLayout {
            spacing: Theme.spacingSmall

            TranscriptView {
                id: transcriptView

                Layout.fillWidth: true
                Layout.fillHeight: true
                screen: conversationScreen
                display: root.display
                catalog: root.catalog
                approvals: root.approvals
                delegation: root.delegation
                servers: root.servers
                onMenuChoiceMade: composerLoader.focusEditor()
            }

            // The status area and the composer pad themselves to the transcript's column.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.maximumWidth: conversationScreen.columnWidth + 2 * Theme.spacingLarge
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacingSmall

                StatusArea {
                    Layout.fillWidth: true
                    conversation: conversationScreen.conversation
                    onActionTaken: composerLoader.focusEditor()
                }

                // Approvals for this Kov raised elsewhere (a routine, a helper Kov); its own chat's stay
                // beside their tool calls.
                PinnedApprovals {
                    objectName: "pinnedApprovals"
                    Layout.fillWidth: true
                    approvals: root.approvals
                    kovList: root.kovs ? root.kovs.list : null
                    schedule: root.schedule
                    delegation: root.delegation
                    servers: root.servers
                    kovId: root.kovId
                }

                Notice {
                    objectName: "dropNotice"
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    Layout.bottomMargin: Theme.spacingSmall
                    visible: conversationScreen.dropNotice.length > 0
                    Layout.fillWidth: true
                    symbol: "exclamationmark.circle"
                    text: conversationScreen.dropNotice
                }

                Notice {
                    objectName: "readOnlyNote"
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    Layout.bottomMargin: Theme.spacingSmall
                    visible: conversationScreen.isReadOnly
                    Layout.fillWidth: true
                    symbol: "clock"
                    text: conversationScreen.readOnlyNote
                }

                Loader {
                    id: composerLoader

                    // After Withdraw, Retry, Dismiss or a message's menu choice the keyboard goes back to
                    // the text box.
                    function focusEditor() {
                        const composer = composerLoader.item as Composer;
                        if (composer)
                            composer.textBox.forceActiveFocus();
                    }

                    Layout.fillWidth: true
                    active: !conversationScreen.isReadOnly
                    sourceComponent: Composer {
                        conversation: conversationScreen.conversation
                        onScheduleRequested: text => conversationScreen.schedule(text)
                        transcript: transcriptView
                        Component.onCompleted: root.composerAppeared(this)
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    // Files dragged from elsewhere: only file URLs are taken.
    DropArea {
        anchors.fill: parent
        onEntered: drag => {
            if (!drag.hasUrls) {
                drag.accepted = false;
                return;
            }
            conversationScreen.clearDropNotice();
            root.isDropTargeted = true;
        }
        onExited: root.isDropTargeted = false
        onDropped: drop => {
            root.isDropTargeted = false;
            if (conversationScreen.drop(drop.urls))
                drop.acceptProposedAction();
            else
                drop.accepted = false;
        }
    }

    // The drop highlight: a dashed frame with the label in its middle; it takes no input.
    Item {
        id: highlight

        objectName: "dropHighlight"
        anchors.fill: parent
        anchors.margins: Theme.spacingTight + Theme.spacingHair
        visible: root.isDropTargeted

        Shape {
            anchors.fill: parent

            ShapePath {
                strokeColor: Theme.ember
                strokeWidth: Theme.dropOutlineWidth
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                fillColor: "transparent"
                startX: 1
                startY: 1

                PathLine {
                    x: highlight.width - 1
                    y: 1
                }

                PathLine {
                    x: highlight.width - 1
                    y: highlight.height - 1
                }

                PathLine {
                    x: 1
                    y: highlight.height - 1
                }

                PathLine {
                    x: 1
                    y: 1
                }
            }
        }

        Rectangle {
            anchors.centerIn: parent
            implicitWidth: dropLabel.implicitWidth + 2 * Theme.spacingLarge
            implicitHeight: dropLabel.implicitHeight + 2 * Theme.spacing
            radius: Theme.cardRadius + Theme.spacingSmall
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            Notice {
                id: dropLabel

                anchors.centerIn: parent
                symbol: "paperclip"
                text: conversationScreen.dropLabel
                color: Theme.text
                pointSize: Theme.title3Size
            }
        }
    }
}
