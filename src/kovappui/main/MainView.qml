import QtQuick
import QtQuick.Layouts
import Kovs

// The signed-in window: the sidebar with the Kovs and the account footer, the selected Kov's area (or the
// empty state), and the side panel on the right. The window title carries the badge count. Ctrl+N starts
// a new Kov, Ctrl+, opens the settings, Escape closes the panels, and the arrow keys move through the
// sidebar, which has the keyboard first.
Rectangle {
    id: root

    required property AppModel app
    // The signed-in account's features, which the panel host hands each view; null while signed out.
    readonly property AccountSession session: root.app ? root.app.session : null
    // The app-wide models some panels show: whether replies name their model, push notifications, and an
    // activity link opened from outside.
    readonly property DisplayPreferences display: root.app ? root.app.display : null
    readonly property PushModel push: root.app ? root.app.push : null
    readonly property OpenedActivityLink activityLink: root.app ? root.app.activityLink : null
    // The side panels of this window.
    readonly property PanelRouter panels: window.panels
    readonly property MainWindowModel window: windowModel
    // The window's title: the shown conversation's Kov, else how many replies and approvals wait.
    readonly property string windowTitle: root.shownTitle()
    function shownTitle(): string {
        const kov = conversation.count > 0 ? (conversation.itemAt(0) as ConversationView).title : "";
        if (kov.length > 0)
            return kov;
        const group = groupConversation.count > 0 ? (groupConversation.itemAt(0) as GroupConversationView).title : "";
        if (group.length > 0)
            return group;
        return windowModel.sidebar.selectedIsGroupDraft ? GroupPresentation.newGroupTitle : windowModel.badge.windowTitle;
    }
    // A group or the new group is selected: the main area shows its own screen.
    readonly property bool groupSelected: windowModel.sidebar.selectedIsGroup || windowModel.sidebar.selectedIsGroupDraft
    // The Kov whose conversation shows: the selected one, unless the selection is the new Kov's draft.
    readonly property string shownKovId: windowModel.sidebar.selectedIsDraft || root.groupSelected ? "" : windowModel.sidebar.selectedKovId
    // A narrow window with a panel open: the sidebar steps aside until the panel closes, so that the
    // conversation and the panel keep their controls in view.
    readonly property bool sidebarCollapsed: windowModel.panels.isOpen && root.width < Theme.sidebarWidth + Theme.lineWidth + Theme.conversationMinWidth + Theme.panelWidth
    // The user closed the keyring notice; it stays closed for the rest of this session's window.
    property bool keyringNoticeDismissed: false

    // The keys go where the user works: the shown conversation's composer, else the sidebar.
    function focusMainArea() {
        if (conversation.count > 0)
            (conversation.itemAt(0) as ConversationView).focusComposer();
        else if (groupConversation.count > 0)
            (groupConversation.itemAt(0) as GroupConversationView).focusComposer();
        else
            sidebar.focusList();
    }

    // Whether the shown panel's content has loaded, as its view says: loaded with nothing to press (no file in
    // Files, nothing in Activity), keys that wait in it for a control go where the user works.
    function panelLoaded(loaded: bool) {
        panelHost.contentLoaded = loaded;
    }

    // Opens the account menu above its footer button.
    function openAccountMenu() {
        sidebar.openAccountMenu();
    }

    // Opens the sidebar's create menu under its button.
    function openCreateMenu() {
        sidebar.openCreateMenu();
    }

    color: Theme.canvas
    Component.onCompleted: initialFocus.start()

    MainWindowModel {
        id: windowModel

        session: root.session
        auth: root.app ? root.app.auth : null
        activityLink: root.activityLink
    }

    // Says which panel's view failed to load.
    LoggingCategory {
        id: panelLog

        name: "kovs.screens"
        defaultLogLevel: LoggingCategory.Warning
    }

    // Once the view is in its window: on the next turn of the event loop.
    Timer {
        id: initialFocus

        interval: 0
        onTriggered: {
            if (!windowModel.panels.isOpen)
                sidebar.focusList();
        }
    }

    // Where the keys were in each panel that another was opened above, by the panel's id: Back makes its view
    // anew, and the keys go back to their control there.
    property var keysInPanels: ({})
    property string shownPanelId
    property int shownDepth: 0

    // A panel that closes gives the keyboard back to the conversation it stood beside. The router announces
    // a change before the host shows it: the view the keys are in is still there.
    Connections {
        target: windowModel.panels

        function onStackChanged() {
            const panels = windowModel.panels;
            if (panels.depth > root.shownDepth && root.shownPanelId.length > 0) {
                const address = panelHost.keysAddress();
                if (address.length > 0)
                    root.keysInPanels[root.shownPanelId] = address;
            }
            root.shownPanelId = panels.currentId;
            root.shownDepth = panels.depth;
            if (!panels.isOpen) {
                root.keysInPanels = {};
                root.focusMainArea();
            }
        }
    }

    // A new Kov saved opens its conversation, whose composer takes the keyboard: the closing form would
    // otherwise hand it to the sidebar, and what the user types next would go nowhere.
    Connections {
        target: windowModel.editorFlow

        function onCreatedKovOpened() {
            if (conversation.count > 0)
                (conversation.itemAt(0) as ConversationView).focusComposer();
        }
    }

    // A control of the main area that goes with the keys where no card keeps them (the new group's form once
    // the group is made, an approval card that is done, the title bar's Kov actions once its Kov is archived or
    // deleted) leaves them where the user works. The sidebar's list keeps its own keys.
    FocusKeeper {
        area: mainArea
        findsNeighbour: false
        onEmptied: root.focusMainArea()
    }

    // A new group saved opens its conversation, whose composer takes the keyboard, as a new Kov's does.
    Connections {
        target: windowModel.sidebar

        function onCreatedGroupOpened() {
            if (groupConversation.count > 0)
                (groupConversation.itemAt(0) as GroupConversationView).focusComposer();
        }
    }

    // Escape closes the panels, as the header's Close does (its help says "Close (Escape)"), asking first
    // when a Kov's changes would go; a question open in the panel closes first. One shortcut for the host
    // rather than one per panel: a panel the host has let go of lives on until the event loop deletes it, and
    // two live Escape shortcuts would cancel each other out.
    Shortcut {
        sequence: "Escape"
        enabled: windowModel.panels.isOpen && panelViews.count > 0
        onActivated: {
            if (!panelHost.escapeQuestion())
                windowModel.editorFlow.closePanels();
        }
    }

    Shortcut {
        sequence: WindowPresentation.settingsShortcut
        onActivated: windowModel.panels.showSettings()
    }

    Shortcut {
        sequence: MainWindowPresentation.newKovShortcut
        enabled: windowModel.sidebar.canCreate || windowModel.sidebar.hasDraft
        onActivated: windowModel.editorFlow.startNewKov()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            id: sidebar

            objectName: "sidebar"
            visible: !root.sidebarCollapsed
            Layout.preferredWidth: Theme.sidebarWidth
            Layout.minimumWidth: Theme.sidebarWidth
            Layout.fillHeight: true
            window: windowModel
            onKovOpened: {
                if (conversation.count > 0 || groupConversation.count > 0)
                    root.focusMainArea();
            }
        }

        Rectangle {
            visible: !root.sidebarCollapsed
            Layout.preferredWidth: Theme.lineWidth
            Layout.fillHeight: true
            color: Theme.hairline
        }

        ColumnLayout {
            id: mainArea

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: Theme.conversationMinWidth
            spacing: 0

            // The keyring notice: the session will not outlive this run. Above the title bar, where it also
            // stands over a group's screen, which brings its own header.
            Rectangle {
                objectName: "keyringNotice"
                visible: root.app !== null && WindowPresentation.showsKeyringNotice(root.app.auth.keyringNotice, root.keyringNoticeDismissed)
                Layout.fillWidth: true
                Layout.margins: Theme.spacingSmall
                implicitHeight: noticeRow.implicitHeight + 2 * Theme.spacingSmall
                radius: Theme.cardRadius
                color: Theme.surface
                border.width: Theme.lineWidth
                border.color: Theme.signal

                RowLayout {
                    id: noticeRow

                    anchors.fill: parent
                    anchors.leftMargin: Theme.spacing
                    anchors.rightMargin: Theme.spacingTight
                    anchors.topMargin: Theme.spacingSmall
                    anchors.bottomMargin: Theme.spacingSmall
                    spacing: Theme.spacingSmall

                    Icon {
                        Layout.alignment: Qt.AlignVCenter
                        name: WindowPresentation.keyringSymbol
                        size: Theme.iconMedium
                        color: Theme.signal
                    }

                    BodyText {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: root.app ? root.app.auth.keyringNotice : ""
                        font.pointSize: Theme.calloutSize
                    }

                    ToolbarButton {
                        objectName: "dismissKeyringNotice"
                        Layout.alignment: Qt.AlignVCenter
                        text: WindowPresentation.dismiss
                        symbol: "xmark"
                        help: WindowPresentation.dismiss
                        onClicked: root.keyringNoticeDismissed = true
                    }
                }
            }

            // The selected Kov's title bar.
            RowLayout {
                objectName: "titleBar"
                visible: windowModel.sidebar.selectedKovId.length > 0 && !root.groupSelected
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.barHeight
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingSmall
                spacing: Theme.spacingTight

                HeadingText {
                    objectName: "selectedTitle"
                    Layout.fillWidth: true
                    text: windowModel.sidebar.selectedName
                }

                CaptionText {
                    visible: windowModel.sidebar.selectedIsArchived
                    text: MainWindowPresentation.archivedSection
                    wrapMode: Text.NoWrap
                }

                ToolbarButton {
                    id: kovMenuButton

                    objectName: "kovMenuButton"
                    visible: !windowModel.sidebar.selectedIsDraft
                    text: MainWindowPresentation.kovMenu
                    symbol: "ellipsis.circle"
                    help: MainWindowPresentation.kovMenu
                    checked: kovMenu.visible
                    showsHelp: !kovMenu.visible
                    onClicked: {
                        kovMenu.openedFromKeyboard = kovMenuButton.clickedFromKeyboard;
                        kovMenu.popup(kovMenuButton, kovMenuButton.width - kovMenu.width, kovMenuButton.height + Theme.spacingTight);
                    }

                    KovMenu {
                        id: kovMenu

                        window: windowModel
                        kovId: windowModel.sidebar.selectedKovId
                        archived: windowModel.sidebar.selectedIsArchived
                        // A choice that opens nothing (Restore) gives the keyboard back to the menu's button.
                        onClosed: {
                            const focused = kovMenuButton.Window.activeFocusItem;
                            if (!focused || focused === kovMenuButton.Window.contentItem)
                                kovMenuButton.forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                }
            }

            Hairline {
                visible: windowModel.sidebar.selectedKovId.length > 0 && !root.groupSelected
            }

            // The selected Kov's conversation comes here; with nothing selected, the empty state.
            Item {
                id: conversationArea

                objectName: "conversationArea"
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    objectName: "emptyState"
                    visible: windowModel.sidebar.selectedKovId.length === 0
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 2 * Theme.spacingXLarge, Theme.readableWidth)
                    spacing: Theme.spacingSmall

                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: Theme.spacingTight
                        name: "bubble.left.and.bubble.right"
                        size: Theme.iconEmblem
                        color: Theme.muted
                    }

                    HeadingText {
                        Layout.fillWidth: true
                        text: windowModel.sidebar.emptyTitle
                        font.pointSize: Theme.title3Size
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideNone
                        wrapMode: Text.Wrap
                    }

                    CaptionText {
                        Layout.fillWidth: true
                        text: windowModel.sidebar.emptyMessage
                        font.pointSize: Theme.calloutSize
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                // The selected Kov's conversation, made anew for each Kov so that nothing of one shows in another.
                Repeater {
                    id: conversation

                    model: root.shownKovId.length > 0 ? [root.shownKovId] : []

                    // qmllint disable unqualified
                    ConversationView {
                        required property string modelData

                        objectName: "conversationView"
                        width: parent ? parent.width : 0
                        height: parent ? parent.height : 0
                        kovs: root.session ? root.session.kovs : null
                        schedule: root.session ? root.session.schedule : null
                        catalog: root.session ? root.session.modelChoice.catalog : null
                        approvals: root.session ? root.session.connections.approvals : null
                        delegation: root.session ? root.session.delegation : null
                        servers: root.session ? root.session.mcp.connections : null
                        display: root.display
                        kovId: modelData
                        panels: windowModel.panels
                    }
                    // qmllint enable unqualified
                }

                // The selected group's conversation, made anew for each group.
                Repeater {
                    id: groupConversation

                    model: windowModel.sidebar.selectedIsGroup ? [windowModel.sidebar.selectedKovId] : []

                    // qmllint disable unqualified
                    GroupConversationView {
                        required property string modelData

                        objectName: "groupConversationView"
                        width: parent ? parent.width : 0
                        height: parent ? parent.height : 0
                        groups: root.session ? root.session.groups : null
                        kovs: root.session ? root.session.kovs : null
                        display: root.display
                        catalog: root.session ? root.session.modelChoice.catalog : null
                        approvals: root.session ? root.session.connections.approvals : null
                        delegation: root.session ? root.session.delegation : null
                        servers: root.session ? root.session.mcp.connections : null
                        groupId: modelData
                        panels: windowModel.panels
                        onArchiveRequested: groupId => windowModel.editorFlow.requestGroupArchive(groupId, false)
                        onRestoreRequested: groupId => windowModel.editorFlow.restoreGroup(groupId)
                        onDeleteRequested: groupId => windowModel.editorFlow.requestGroupDelete(groupId, false)
                    }
                    // qmllint enable unqualified
                }

                // The new group's form while its draft is selected.
                Loader {
                    anchors.fill: parent
                    active: windowModel.sidebar.selectedIsGroupDraft

                    // qmllint disable unqualified
                    sourceComponent: NewGroupView {
                        editor: windowModel.sidebar.groupDraft
                        cancelsOnEscape: !windowModel.panels.isOpen && !windowModel.sidebar.confirmsGroupDiscard
                        onCancelRequested: windowModel.sidebar.cancelNewGroup()
                        onSaveRequested: windowModel.sidebar.saveNewGroup()
                    }
                    // qmllint enable unqualified
                }
            }
        }

        // The panel host: the shown panel's header, Back, Close and frame, bound once, around the view of
        // its kind. The view is made when its panel shows and goes when another panel (another id) shows or
        // the panels close: a second panel of one kind carries another payload and model, which a view made
        // for the first would go on showing. The old view goes before the new one is made. A view takes the
        // keyboard when it shows.
        PanelChrome {
            id: panelHost

            objectName: "panelHost"
            visible: windowModel.panels.isOpen
            // Its full width while the window has room; narrower, down to its minimum, when not.
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.panelWidth
            Layout.maximumWidth: Theme.panelWidth
            Layout.minimumWidth: Theme.panelMinWidth
            Layout.fillHeight: true
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            // Leaving a Kov's unsaved changes asks first, whichever way the panel is left.
            onBack: windowModel.editorFlow.leaveTopPanel()
            onClose: windowModel.editorFlow.closePanels()
            onKeysLeft: root.focusMainArea()

            Repeater {
                id: panelViews

                model: windowModel.panels.shown
                onItemAdded: {
                    const id = windowModel.panels.currentId;
                    const address = root.keysInPanels[id];
                    delete root.keysInPanels[id];
                    panelHost.focusContentAt(address ?? "");
                }

                // The kind's view file, loaded by URL when its panel shows: named here, every panel view and
                // all it imports would load with the window. Loaded at once, so that the view is there as soon
                // as its row is.
                delegate: Loader {
                    id: panelLoader

                    required property string view
                    required property string panelId
                    required property QtObject panelModel

                    objectName: "panelLoader"
                    anchors.fill: parent
                    // The delegate reaches the main view by its id, which qmllint does not follow into a delegate.
                    // qmllint disable unqualified
                    // The engine says what failed; this says which panel it was.
                    onStatusChanged: {
                        if (panelLoader.status === Loader.Error)
                            console.warn(panelLog, "The panel", panelLoader.panelId, "did not load its view", panelLoader.view);
                    }
                    // A view that loads says so as it is made.
                    Component.onCompleted: {
                        panelHost.contentLoaded = false;
                        panelLoader.setSource(Qt.resolvedUrl(panelLoader.view), {
                            host: root,
                            panelId: panelLoader.panelId,
                            panelModel: panelLoader.panelModel
                        });
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }

    KovActionDialog {
        objectName: "kovActionDialog"
        window: windowModel
    }

    // Leaving a Kov's unsaved changes asks first; Cancel keeps the editor as it was.
    ConfirmationDialog {
        objectName: "discardDialog"
        shown: windowModel.editorFlow.confirmsDiscard
        title: MainWindowPresentation.discardTitle
        message: MainWindowPresentation.discardMessage
        confirmText: MainWindowPresentation.discardConfirm
        destructive: true
        onConfirmed: windowModel.editorFlow.confirmDiscard()
        onDismissed: windowModel.editorFlow.keepEditing()
    }

    // Cancelling a new group that has content asks first.
    ConfirmationDialog {
        objectName: "groupDiscardDialog"
        shown: windowModel.sidebar.confirmsGroupDiscard
        title: GroupPresentation.discardDraftTitle
        message: GroupPresentation.discardDraftMessage
        confirmText: GroupPresentation.discardDraftConfirm
        destructive: true
        onConfirmed: windowModel.sidebar.confirmGroupDiscard()
        onDismissed: windowModel.sidebar.keepGroupDraft()
    }

    DeleteAccountDialog {
        objectName: "deleteAccountDialog"
        window: windowModel
        auth: root.app ? root.app.auth : null
    }
}
