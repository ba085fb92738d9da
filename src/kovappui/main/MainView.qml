import QtQuick
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Kovs

// The signed-in window: the sidebar with the Kovs and the account footer, the selected Kov's area (or the
// empty state), and the side panel on the right. The window title carries the badge count. Ctrl+N starts
// a new Kov, Ctrl+, opens the settings, Escape closes the panel, and the arrow keys move through the
// sidebar, which has the keyboard first.
Rectangle {
    id: root

    required property AppModel app
    // The signed-in account's features, which the panel host hands each view; null while signed out.
    readonly property AccountSession session: root.app ? root.app.session : null
    // The side panels of this window.
    readonly property PanelRouter panels: window.panels
    readonly property MainWindowModel window: windowModel
    // The window's title: the shown conversation's Kov, else how many replies and approvals wait.
    readonly property string windowTitle: conversation.count > 0 && (conversation.itemAt(0) as ConversationView).title.length > 0 ? (conversation.itemAt(0) as ConversationView).title : groupConversation.count > 0 && (groupConversation.itemAt(0) as GroupConversationView).title.length > 0 ? (groupConversation.itemAt(0) as GroupConversationView).title : windowModel.sidebar.selectedIsGroupDraft ? GroupPresentation.newGroupTitle : windowModel.badge.windowTitle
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
        activityLink: root.app ? root.app.activityLink : null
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

    // A panel that closes gives the keyboard back to the conversation it stood beside.
    Connections {
        target: windowModel.panels

        function onStackChanged() {
            if (!windowModel.panels.isOpen)
                root.focusMainArea();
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

    // Escape leaves the shown panel. One shortcut for the host rather than one per panel: a panel the
    // host has let go of lives on until the event loop deletes it, and two live Escape shortcuts would
    // cancel each other out.
    Shortcut {
        sequence: "Escape"
        enabled: windowModel.panels.isOpen && panelViews.count > 0
        onActivated: panelHost.leave()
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
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: Theme.conversationMinWidth
            spacing: 0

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
                                kovMenuButton.forceActiveFocus(Qt.PopupFocusReason);
                        }
                    }
                }
            }

            Hairline {
                visible: windowModel.sidebar.selectedKovId.length > 0 && !root.groupSelected
            }

            // The keyring notice: the session will not outlive this run.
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

            // The selected Kov's conversation comes here; with nothing selected, the empty state.
            Item {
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
                        session: root.session
                        display: root.app ? root.app.display : null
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
                        session: root.session
                        display: root.app ? root.app.display : null
                        window: windowModel
                        groupId: modelData
                        panels: windowModel.panels
                    }
                    // qmllint enable unqualified
                }

                // The new group's form while its draft is selected.
                Loader {
                    anchors.fill: parent
                    active: windowModel.sidebar.selectedIsGroupDraft

                    // qmllint disable unqualified
                    sourceComponent: NewGroupView {
                        window: windowModel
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

            Repeater {
                id: panelViews

                model: windowModel.panels.shown
                onItemAdded: panelHost.focusContent()

                delegate: DelegateChooser {
                    role: "kind"

                    // qmllint disable unqualified
                    // The account settings: they load the account's sign-in methods each time the panel opens.
                    DelegateChoice {
                        roleValue: InspectorPanel.Settings

                        AccountSettingsView {
                            objectName: "settingsPanel"
                            anchors.fill: parent
                            methods: root.session ? root.session.signInMethods : null
                            push: root.app.push
                            display: root.app.display
                            budget: root.session ? root.session.schedule.budget : null
                        }
                    }

                    // The Kov editor, for a new Kov or one that exists: the panel carries its form.
                    DelegateChoice {
                        roleValue: InspectorPanel.EditKov

                        KovEditorView {
                            required property QtObject panelModel

                            objectName: "editorPanel"
                            anchors.fill: parent
                            editor: panelModel as KovEditorModel
                            window: windowModel
                        }
                    }

                    // The file and usage panels; a panel's own model is made when it opens and goes when it
                    // closes.
                    DelegateChoice {
                        roleValue: InspectorPanel.Files

                        FilesView {
                            objectName: "filesPanel"
                            anchors.fill: parent
                            files: root.session ? root.session.files.library : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.FileDetail

                        FileDetailView {
                            objectName: "fileDetailPanel"
                            anchors.fill: parent
                            files: root.session ? root.session.files.library : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.FilePreview

                        FilePreviewView {
                            objectName: "filePreviewPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.files : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.KovFiles

                        KovFilesView {
                            objectName: "kovFilesPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.files : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.Usage

                        UsageView {
                            objectName: "usagePanel"
                            anchors.fill: parent
                            model: root.session ? root.session.usage.usage : null
                            catalog: root.session ? root.session.modelChoice.catalog : null
                        }
                    }

                    // A group's settings: the panel carries its editor.
                    DelegateChoice {
                        roleValue: InspectorPanel.GroupSettings

                        GroupEditorForm {
                            required property QtObject panelModel

                            objectName: "groupSettingsPanel"
                            anchors.fill: parent
                            editor: panelModel as GroupEditorModel
                            window: windowModel
                        }
                    }

                    // The skill panels and a Kov's memory; each panel carries its model (the library is the
                    // account's).
                    DelegateChoice {
                        roleValue: InspectorPanel.Skills

                        SkillsView {
                            objectName: "skillsPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.skills : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.SkillDetail

                        SkillDetailView {
                            required property QtObject panelModel

                            objectName: "skillDetailPanel"
                            anchors.fill: parent
                            model: panelModel as SkillDetailModel
                            feature: root.session ? root.session.skills : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.SkillEditor

                        SkillEditorView {
                            required property QtObject panelModel
                            // The view's own property, filled from the row: a save closes this panel by it.
                            required panelId

                            objectName: "skillEditorPanel"
                            anchors.fill: parent
                            editor: panelModel as SkillEditorModel
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.KovSkills

                        KovSkillsView {
                            required property QtObject panelModel

                            objectName: "kovSkillsPanel"
                            anchors.fill: parent
                            model: panelModel as KovSkillsModel
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.KovMemory

                        KovMemoryView {
                            required property QtObject panelModel

                            objectName: "kovMemoryPanel"
                            anchors.fill: parent
                            model: panelModel as KovMemoryModel
                        }
                    }

                    // The account's connected accounts and MCP servers; opened for MCP, it starts at the servers.
                    DelegateChoice {
                        roleValue: InspectorPanel.Connections

                        ConnectionsView {
                            objectName: "connectionsPanel"
                            anchors.fill: parent
                            model: root.session ? root.session.connections.connections : null
                            mcp: root.session ? root.session.mcp.connections : null
                            kovList: root.session ? root.session.kovList : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.McpConnections

                        ConnectionsView {
                            objectName: "connectionsPanel"
                            anchors.fill: parent
                            model: root.session ? root.session.connections.connections : null
                            mcp: root.session ? root.session.mcp.connections : null
                            kovList: root.session ? root.session.kovList : null
                            panels: windowModel.panels
                            focusMcp: true
                        }
                    }

                    // A Kov's connected apps: the panel makes its own models for the shown panel's Kov.
                    DelegateChoice {
                        roleValue: InspectorPanel.KovConnections

                        KovConnectionsView {
                            objectName: "kovConnectionsPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.connections : null
                            mcp: root.session ? root.session.mcp : null
                            panels: windowModel.panels
                        }
                    }

                    // One routine: the panel points at the routine's detail model, which the account keeps.
                    DelegateChoice {
                        roleValue: InspectorPanel.RoutineDetail

                        RoutineDetailView {
                            required property QtObject panelModel
                            // The view's own property, filled from the row: a deleted routine closes this panel.
                            required panelId

                            objectName: "routineDetailPanel"
                            anchors.fill: parent
                            model: panelModel as RoutineDetailModel
                            session: root.session
                            display: root.app ? root.app.display : null
                            panels: windowModel.panels
                        }
                    }

                    // A reply's task tree: the panel loads the shown panel's tree when it opens.
                    DelegateChoice {
                        roleValue: InspectorPanel.TaskTree

                        TaskTreeView {
                            objectName: "taskTreePanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.delegation : null
                            panels: windowModel.panels
                        }
                    }

                    // One delegated task: the panel reads the shown panel's task when it opens.
                    DelegateChoice {
                        roleValue: InspectorPanel.Task

                        TaskDetailView {
                            objectName: "taskPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.delegation : null
                            approvals: root.session ? root.session.connections.approvals : null
                            servers: root.session ? root.session.mcp.connections : null
                            panels: windowModel.panels
                        }
                    }

                    // Which Kovs a Kov may ask: the panel makes its own model for the shown panel's Kov.
                    DelegateChoice {
                        roleValue: InspectorPanel.KovDelegation

                        KovDelegationView {
                            objectName: "kovDelegationPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.delegation : null
                            panels: windowModel.panels
                        }
                    }

                    // A Kov's routines: the panel carries the list the account keeps for the Kov.
                    DelegateChoice {
                        roleValue: InspectorPanel.Routines

                        RoutinesView {
                            required property QtObject panelModel

                            objectName: "routinesPanel"
                            anchors.fill: parent
                            feature: root.session ? root.session.schedule : null
                            kovList: root.session ? root.session.kovList : null
                            panels: windowModel.panels
                            model: panelModel as RoutinesModel
                        }
                    }

                    // A routine's form: the panel carries it, so what was entered stays while another panel
                    // covers it.
                    DelegateChoice {
                        roleValue: InspectorPanel.RoutineForm

                        RoutineFormView {
                            required property QtObject panelModel
                            // The view's own property, filled from the row: a save closes this panel by it.
                            required panelId

                            objectName: "routineFormPanel"
                            anchors.fill: parent
                            form: panelModel as RoutineFormModel
                            panels: windowModel.panels
                            push: root.app.push
                        }
                    }

                    // The activity feed, and one item's detail: the detail panel carries what the item leads to.
                    DelegateChoice {
                        roleValue: InspectorPanel.Activity

                        ActivityView {
                            objectName: "activityPanel"
                            anchors.fill: parent
                            session: root.session
                            push: root.app ? root.app.push : null
                            link: root.app ? root.app.activityLink : null
                            panels: windowModel.panels
                        }
                    }

                    DelegateChoice {
                        roleValue: InspectorPanel.ActivityDetail

                        ActivityDetailView {
                            required property QtObject panelModel

                            objectName: "activityDetailPanel"
                            anchors.fill: parent
                            detail: panelModel as ActivityDetailScreen
                            session: root.session
                            display: root.app ? root.app.display : null
                            panels: windowModel.panels
                        }
                    }

                    // "Why this reply?" for one run: the panel carries the run's context model.
                    DelegateChoice {
                        roleValue: InspectorPanel.Context

                        RunContextView {
                            required property QtObject panelModel

                            objectName: "contextPanel"
                            anchors.fill: parent
                            presentation: RunContextPresentation {
                                model: panelModel as RunContextModel
                            }
                        }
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
