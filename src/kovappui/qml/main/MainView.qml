import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The signed-in window: a toolbar, the keyring notice while the session lives for this run only, a calm
// empty state where the Kovs will be, and the side panel on the right. "Settings…" (the toolbar button,
// the account menu or Ctrl+,) opens the account settings panel. The keyboard starts on the toolbar.
Rectangle {
    id: root

    required property AppModel app
    // The side panels of this window.
    readonly property PanelRouter panels: router
    // The user closed the keyring notice; it stays closed for the rest of this session's window.
    property bool keyringNoticeDismissed: false

    // Opens the account menu under its toolbar button.
    function openAccountMenu() {
        accountMenu.popup(accountButton, accountButton.width - accountMenu.width, accountButton.height + Theme.spacingTight);
    }

    // The content of a panel kind.
    function panelComponent(kind: int): Component {
        switch (kind) {
        // qmllint disable unqualified
        case InspectorPanel.Settings:
            return settingsPanel;
        case InspectorPanel.Files:
            return filesPanel;
        case InspectorPanel.FileDetail:
            return fileDetailPanel;
        case InspectorPanel.FilePreview:
            return filePreviewPanel;
        case InspectorPanel.KovFiles:
            return kovFilesPanel;
        case InspectorPanel.Usage:
        // qmllint enable unqualified
            return usagePanel;
        }
        return null;
    }

    color: Theme.canvas
    Component.onCompleted: initialFocus.start()

    // Once the view is in its window: on the next turn of the event loop.
    Timer {
        id: initialFocus

        interval: 0
        onTriggered: settingsButton.forceActiveFocus(Qt.TabFocusReason)
    }

    PanelRouter {
        id: router
    }

    Shortcut {
        sequence: WindowPresentation.settingsShortcut
        onActivated: router.showSettings()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // Toolbar
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.barHeight
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingSmall
                spacing: Theme.spacingTight

                HeadingText {
                    Layout.fillWidth: true
                    text: WindowPresentation.appName
                }

                ToolbarButton {
                    id: settingsButton

                    objectName: "settingsButton"
                    text: WindowPresentation.settingsEntry
                    symbol: "person.crop.circle"
                    help: WindowPresentation.settingsHelp
                    checked: root.panelComponent(router.currentKind) === settingsPanel
                    onClicked: router.showSettings()
                }

                ToolbarButton {
                    id: accountButton

                    objectName: "accountButton"
                    text: WindowPresentation.accountMenu
                    symbol: "ellipsis.circle"
                    help: WindowPresentation.accountMenu
                    checked: accountMenu.visible
                    // The open menu says what the button does: no tooltip over it.
                    showsHelp: !accountMenu.visible
                    onClicked: root.openAccountMenu()

                    // The account menu
                    Menu {
                        id: accountMenu

                        objectName: "accountMenu"
                        padding: Theme.menuPadding

                        background: Rectangle {
                            implicitWidth: Theme.menuWidth
                            radius: Theme.cardRadius
                            color: Theme.surface
                            border.width: Theme.lineWidth
                            border.color: Theme.hairline
                        }

                        AccountMenuItem {
                            text: WindowPresentation.settingsEntry
                            shortcutText: WindowPresentation.settingsShortcut
                            onTriggered: router.showSettings()
                        }

                        AccountMenuItem {
                            objectName: "filesEntry"
                            text: AccountPanelEntries.files
                            onTriggered: router.showFiles()
                        }

                        AccountMenuItem {
                            objectName: "usageEntry"
                            text: AccountPanelEntries.usage
                            onTriggered: router.showUsage()
                        }

                        AccountMenuSeparator {
                        }

                        AccountMenuItem {
                            text: WindowPresentation.signOut
                            onTriggered: root.app.signOut()
                        }

                        AccountMenuSeparator {
                        }

                        AccountMenuItem {
                            objectName: "quitEntry"
                            text: WindowPresentation.quit
                            shortcutText: WindowPresentation.quitShortcut
                            onTriggered: Qt.quit()
                        }
                    }
                }
            }

            Hairline {
            }

            // The keyring notice: the session will not outlive this run.
            Rectangle {
                objectName: "keyringNotice"
                visible: WindowPresentation.showsKeyringNotice(root.app.auth.keyringNotice, root.keyringNoticeDismissed)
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
                        text: root.app.auth.keyringNotice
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

            // Empty state
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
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
                        text: WindowPresentation.emptyTitle
                        font.pointSize: Theme.title3Size
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideNone
                        wrapMode: Text.Wrap
                    }

                    CaptionText {
                        Layout.fillWidth: true
                        text: WindowPresentation.emptyMessage
                        font.pointSize: Theme.calloutSize
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }

        // The panel host: the content of the shown panel's kind, made when it opens and gone when it
        // closes. A panel's content takes the keyboard when it opens.
        Loader {
            id: panelHost

            objectName: "panelHost"
            visible: router.isOpen
            active: router.isOpen
            Layout.preferredWidth: Theme.panelWidth
            Layout.fillHeight: true
            sourceComponent: root.panelComponent(router.currentKind)
            onLoaded: (item as PanelChrome).focusContent()
        }
    }

    // The account settings: they load the account's sign-in methods each time the panel opens.
    // qmllint disable unqualified
    Component {
        id: settingsPanel

        AccountSettingsView {
            objectName: "settingsPanel"
            methods: root.app.signInMethods
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }

    // The file and usage panels; each panel's model is made when it opens and goes when it closes.
    Component {
        id: filesPanel

        FilesView {
            objectName: "filesPanel"
            files: root.app.files
            panels: router
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }

    Component {
        id: fileDetailPanel

        FileDetailView {
            objectName: "fileDetailPanel"
            files: root.app.files
            panels: router
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }

    Component {
        id: filePreviewPanel

        FilePreviewView {
            objectName: "filePreviewPanel"
            app: root.app
            panels: router
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }

    Component {
        id: kovFilesPanel

        KovFilesView {
            objectName: "kovFilesPanel"
            app: root.app
            panels: router
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }

    Component {
        id: usagePanel

        UsageView {
            objectName: "usagePanel"
            model: root.app.usage
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }
    // qmllint enable unqualified
}
