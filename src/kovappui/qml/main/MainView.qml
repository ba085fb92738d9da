import QtQuick
import QtQuick.Layouts
import Kovs

// The signed-in window: the sidebar with the Kovs and the account footer, the selected Kov's area (or the
// empty state), and the side panel on the right. The window title carries the badge count. Ctrl+N starts
// a new Kov, Ctrl+, opens the settings, Escape closes the panel, and the arrow keys move through the
// sidebar, which has the keyboard first.
Rectangle {
    id: root

    required property AppModel app
    // The side panels of this window.
    readonly property PanelRouter panels: window.panels
    readonly property MainWindowModel window: windowModel
    // The window's title: the shown conversation's Kov, else how many replies and approvals wait.
    readonly property string windowTitle: conversation.count > 0 && (conversation.itemAt(0) as ConversationView).title.length > 0 ? (conversation.itemAt(0) as ConversationView).title : windowModel.windowTitle
    // The Kov whose conversation shows: the selected one, unless the selection is the new Kov's draft.
    readonly property string shownKovId: windowModel.selectedIsDraft ? "" : windowModel.selectedKovId
    // The shown panel's id; a property of its own, so that it notifies only when another panel shows.
    readonly property string shownPanelId: windowModel.panels.currentId
    // A narrow window with a panel open: the sidebar steps aside until the panel closes, so that the
    // conversation and the panel keep their controls in view.
    readonly property bool sidebarCollapsed: windowModel.panels.isOpen && root.width < Theme.sidebarWidth + Theme.lineWidth + Theme.conversationMinWidth + Theme.panelWidth
    // The user closed the keyring notice; it stays closed for the rest of this session's window.
    property bool keyringNoticeDismissed: false

    // Opens the account menu above its footer button.
    function openAccountMenu() {
        sidebar.openAccountMenu();
    }

    // Opens the sidebar's create menu under its button.
    function openCreateMenu() {
        sidebar.openCreateMenu();
    }

    // The panel host's content is made anew for each panel (by its id), not only when the kind changes: a
    // second panel of the same kind carries another payload and model, which content made for the first
    // would go on showing. Set here rather than bound, so that the old content goes before the new is made.
    function rebuildPanel() {
        panelHost.sourceComponent = null;
        panelHost.sourceComponent = root.panelComponent(windowModel.panels.currentKind);
    }

    // The content of a panel kind.
    function panelComponent(kind: int): Component {
        switch (kind) {
        // qmllint disable unqualified
        case InspectorPanel.Settings:
            return settingsPanel;
        case InspectorPanel.EditKov:
            return editorPanel;
        case InspectorPanel.Files:
            return filesPanel;
        case InspectorPanel.FileDetail:
            return fileDetailPanel;
        case InspectorPanel.FilePreview:
            return filePreviewPanel;
        case InspectorPanel.KovFiles:
            return kovFilesPanel;
        case InspectorPanel.Usage:
            return usagePanel;
        case InspectorPanel.Context:
            return contextPanel;
        // qmllint enable unqualified
        }
        return null;
    }

    color: Theme.canvas
    Component.onCompleted: initialFocus.start()
    onShownPanelIdChanged: rebuildPanel()

    MainWindowModel {
        id: windowModel

        app: root.app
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

    // A panel that closes gives the keyboard back to the sidebar.
    Connections {
        target: windowModel.panels

        function onStackChanged() {
            if (!windowModel.panels.isOpen)
                sidebar.focusList();
        }
    }

    // Escape leaves the shown panel. One shortcut for the host rather than one per panel: a panel the
    // host has let go of lives on until the event loop deletes it, and two live Escape shortcuts would
    // cancel each other out.
    Shortcut {
        sequence: "Escape"
        enabled: windowModel.panels.isOpen && panelHost.item !== null
        onActivated: (panelHost.item as PanelChrome).leave()
    }

    Shortcut {
        sequence: WindowPresentation.settingsShortcut
        onActivated: windowModel.panels.showSettings()
    }

    Shortcut {
        sequence: MainWindowPresentation.newKovShortcut
        enabled: windowModel.canCreate || windowModel.hasDraft
        onActivated: windowModel.startNewKov()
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
            app: root.app
            onKovOpened: {
                if (conversation.count > 0)
                    (conversation.itemAt(0) as ConversationView).focusComposer();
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
                visible: windowModel.selectedKovId.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.barHeight
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingSmall
                spacing: Theme.spacingTight

                HeadingText {
                    objectName: "selectedTitle"
                    Layout.fillWidth: true
                    text: windowModel.selectedName
                }

                CaptionText {
                    visible: windowModel.selectedIsArchived
                    text: MainWindowPresentation.archivedSection
                    wrapMode: Text.NoWrap
                }

                ToolbarButton {
                    id: kovMenuButton

                    objectName: "kovMenuButton"
                    visible: !windowModel.selectedIsDraft
                    text: MainWindowPresentation.kovMenu
                    symbol: "ellipsis.circle"
                    help: MainWindowPresentation.kovMenu
                    checked: kovMenu.visible
                    showsHelp: !kovMenu.visible
                    onClicked: kovMenu.popup(kovMenuButton, kovMenuButton.width - kovMenu.width, kovMenuButton.height + Theme.spacingTight)

                    KovMenu {
                        id: kovMenu

                        window: windowModel
                        kovId: windowModel.selectedKovId
                        archived: windowModel.selectedIsArchived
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
                visible: windowModel.selectedKovId.length > 0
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
                    visible: windowModel.selectedKovId.length === 0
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
                        text: MainWindowPresentation.emptyTitle
                        font.pointSize: Theme.title3Size
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideNone
                        wrapMode: Text.Wrap
                    }

                    CaptionText {
                        Layout.fillWidth: true
                        text: MainWindowPresentation.emptyMessage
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
                        app: root.app
                        kovId: modelData
                        panels: windowModel.panels
                    }
                    // qmllint enable unqualified
                }
            }
        }

        // The panel host: the content of the shown panel's kind, made when it opens and gone when it
        // closes. A panel's content takes the keyboard when it opens.
        Loader {
            id: panelHost

            objectName: "panelHost"
            visible: windowModel.panels.isOpen
            active: windowModel.panels.isOpen
            // Its full width while the window has room; narrower, down to its minimum, when not.
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.panelWidth
            Layout.maximumWidth: Theme.panelWidth
            Layout.minimumWidth: Theme.panelMinWidth
            Layout.fillHeight: true
            Component.onCompleted: root.rebuildPanel()
            onLoaded: (item as PanelChrome).focusContent()
        }
    }

    KovActionDialog {
        objectName: "kovActionDialog"
        window: windowModel
    }

    // Leaving a Kov's unsaved changes asks first; Cancel keeps the editor as it was.
    ConfirmationDialog {
        objectName: "discardDialog"
        shown: windowModel.confirmsDiscard
        title: MainWindowPresentation.discardTitle
        message: MainWindowPresentation.discardMessage
        confirmText: MainWindowPresentation.discardConfirm
        destructive: true
        onConfirmed: windowModel.confirmDiscard()
        onDismissed: windowModel.keepEditing()
    }

    DeleteAccountDialog {
        objectName: "deleteAccountDialog"
        window: windowModel
        auth: root.app ? root.app.auth : null
    }

    // qmllint disable unqualified
    // The account settings: they load the account's sign-in methods each time the panel opens.
    Component {
        id: settingsPanel

        AccountSettingsView {
            objectName: "settingsPanel"
            methods: root.app.signInMethods
            push: root.app.push
            display: root.app.display
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()
        }
    }

    // The Kov editor, for a new Kov or one that exists: the panel carries its form.
    Component {
        id: editorPanel

        KovEditorView {
            objectName: "editorPanel"
            editor: windowModel.panels.currentModel as KovEditorModel
            window: windowModel
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.leaveTopPanel()
            onClose: windowModel.closePanels()
        }
    }
    // The file and usage panels; a panel's own model is made when it opens and goes when it closes.
    Component {
        id: filesPanel

        FilesView {
            objectName: "filesPanel"
            files: root.app.files
            panels: windowModel.panels
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()
        }
    }

    Component {
        id: fileDetailPanel

        FileDetailView {
            objectName: "fileDetailPanel"
            files: root.app.files
            panels: windowModel.panels
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()
        }
    }

    Component {
        id: filePreviewPanel

        FilePreviewView {
            objectName: "filePreviewPanel"
            app: root.app
            panels: windowModel.panels
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()
        }
    }

    Component {
        id: kovFilesPanel

        KovFilesView {
            objectName: "kovFilesPanel"
            app: root.app
            panels: windowModel.panels
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()
        }
    }

    Component {
        id: usagePanel

        UsageView {
            objectName: "usagePanel"
            model: root.app.usage
            catalog: root.app.modelCatalog
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()
        }
    }

    // "Why this reply?" for one run: the panel carries the run's context model.
    Component {
        id: contextPanel

        PanelChrome {
            objectName: "contextPanel"
            title: windowModel.panels.currentTitle
            canGoBack: windowModel.panels.canGoBack
            onBack: windowModel.panels.pop()
            onClose: windowModel.closePanels()

            RunContextView {
                anchors.fill: parent
                presentation: RunContextPresentation {
                    model: windowModel.panels.currentModel as RunContextModel
                }
            }
        }
    }
    // qmllint enable unqualified
}
