import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation
import Kovs.Groups

// One group's conversation: its title with the group's actions, the archived banner, the status bar with
// Stop, the transcript (each member's reply under its author, the lead's notes between turns) or the empty
// state, the errors of the conversation and of the group's operations with the reconnecting notice and the
// queue line, and the composer, which offers no scheduling, skills or steering here. While it shows, the
// conversation is loaded and listened to, and read reporting follows what is on screen.
FocusScope {
    id: root

    // The account's groups and Kovs (the conversation, the members' names); null while signed out.
    required property GroupsFeature groups
    required property KovsFeature kovs
    // Whether replies name their model, and the names the account's catalogue gives them.
    property DisplayPreferences display
    property ModelCatalogModel catalog
    // What the approval cards show: the account's approvals, its delegation (the heading) and MCP servers.
    property ApprovalsModel approvals
    property DelegationFeature delegation
    property McpConnectionsModel servers
    required property string groupId
    property PanelRouter panels
    readonly property GroupScreen screen: groupScreen
    readonly property string title: groupScreen.name

    // The window asks for the composer when the user opens the group; the composer may come later, with the
    // conversation, and then takes the keyboard as it comes.
    property bool composerWanted: false

    // The group's actions that the window carries out (Archive and Delete ask first there).
    signal archiveRequested(string groupId)
    signal restoreRequested(string groupId)
    signal deleteRequested(string groupId)

    function focusComposer() {
        root.composerWanted = true;
        root.takeComposerFocus();
    }

    function takeComposerFocus() {
        const composer = composerLoader.item as Composer;
        if (!root.composerWanted || !composer)
            return;
        root.composerWanted = false;
        composer.focusTextBox();
    }

    Component.onCompleted: groupScreen.appear()
    Component.onDestruction: groupScreen.disappear()

    GroupScreen {
        id: groupScreen

        feature: root.groups
        kovs: root.kovs
        panels: root.panels
        groupId: root.groupId
        onAnnounce: text => announcer.announce(text)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    ReadActivityTracker {
        model: groupScreen.conversation
    }

    Announcer {
        id: announcer

        Accessible.role: Accessible.AlertMessage
        Accessible.name: announcer.text
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "groupTitleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.barHeight
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingSmall
            spacing: Theme.spacingTight

            HeadingText {
                objectName: "groupTitle"
                Layout.fillWidth: true
                text: groupScreen.name
                textFormat: Text.PlainText
            }

            ToolbarButton {
                id: menuButton

                objectName: "groupMenuButton"
                text: GroupPresentation.groupActions
                symbol: "ellipsis.circle"
                help: GroupPresentation.groupActions
                checked: groupMenu.visible
                showsHelp: !groupMenu.visible
                onClicked: {
                    groupMenu.openedFromKeyboard = menuButton.clickedFromKeyboard;
                    groupMenu.popup(menuButton, menuButton.width - groupMenu.width, menuButton.height + Theme.spacingTight);
                }

                GroupMenu {
                    id: groupMenu

                    screen: groupScreen
                    onArchiveRequested: root.archiveRequested(groupScreen.groupId)
                    onRestoreRequested: root.restoreRequested(groupScreen.groupId)
                    onDeleteRequested: root.deleteRequested(groupScreen.groupId)
                }
            }
        }

        Hairline {
        }

        Rectangle {
            objectName: "groupArchivedBanner"
            visible: groupScreen.isArchived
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
                    text: GroupPresentation.archivedBanner
                    font.pointSize: Theme.calloutSize
                }

                SecondaryButton {
                    objectName: "groupRestoreButton"
                    text: GroupPresentation.restore
                    onClicked: root.restoreRequested(groupScreen.groupId)
                }
            }
        }

        GroupStatusBar {
            objectName: "groupStatusBar"
            Layout.fillWidth: true
            statusText: groupScreen.statusText
            tone: groupScreen.statusTone
            isRunning: groupScreen.isWorking
            onStopRequested: groupScreen.stop()
        }

        ColumnLayout {
            objectName: "groupEmptyState"
            visible: groupScreen.showsEmptyState
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.spacingLarge
            spacing: Theme.spacingSmall

            Item {
                Layout.fillHeight: true
            }

            StackedAvatars {
                Layout.alignment: Qt.AlignHCenter
                seeds: groupScreen.memberIds
                side: 56
                maxShown: 3
            }

            HeadingText {
                Layout.fillWidth: true
                text: groupScreen.name
                textFormat: Text.PlainText
                font.pointSize: Theme.title3Size
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideNone
                wrapMode: Text.Wrap
            }

            CaptionText {
                objectName: "groupEmptyText"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: Theme.emptyStateWidth
                Layout.fillWidth: true
                text: groupScreen.emptyStateText
                textFormat: Text.PlainText
                font.pointSize: Theme.calloutSize
                horizontalAlignment: Text.AlignHCenter
            }

            Item {
                Layout.fillHeight: true
            }
        }

        // qmllint disable unqualified
        Loader {
            id: transcriptLoader

            objectName: "groupTranscript"
            active: groupScreen.conversation !== null && !groupScreen.showsEmptyState
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true

            sourceComponent: TranscriptView {
                screen: root.screen.screen
                display: root.display
                catalog: root.catalog
                approvals: root.approvals
                delegation: root.delegation
                servers: root.servers
                voices: root.screen.voices
            }
        }
        // qmllint enable unqualified

        // The errors of the conversation and of the group's operations, the reconnecting notice, and
        // what waits for the lead.
        ColumnLayout {
            objectName: "groupErrors"
            Layout.fillWidth: true
            Layout.maximumWidth: groupScreen.screen.columnWidth + 2 * Theme.spacingLarge
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.spacingTight

            StatusArea {
                visible: groupScreen.conversation !== null
                Layout.fillWidth: true
                conversation: groupScreen.conversation
                onActionTaken: root.focusComposer()
            }

            NoticeRow {
                objectName: "groupsError"
                visible: groupScreen.groupsError.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                symbol: "exclamationmark.triangle"
                text: groupScreen.groupsError
                color: Theme.alert

                SecondaryButton {
                    objectName: "dismissGroupsError"
                    text: GroupPresentation.dismiss
                    onClicked: groupScreen.clearGroupsError()
                }
            }

            CaptionText {
                objectName: "groupQueueLine"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                text: groupScreen.queueLine
            }

            // qmllint disable unqualified
            Loader {
                id: composerLoader

                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingSmall
                active: groupScreen.conversation !== null && !groupScreen.isArchived
                visible: active
                onLoaded: root.takeComposerFocus()

                sourceComponent: Composer {
                    conversation: groupScreen.conversation
                    transcript: transcriptLoader.item as TranscriptView
                }
            }
            // qmllint enable unqualified
        }
    }
}
