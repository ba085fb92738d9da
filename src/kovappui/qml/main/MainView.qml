import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The signed-in window: a toolbar, a calm empty state where the Kovs will be, and the side panels on the
// right. "Settings…" (the toolbar button, the account menu or Ctrl+,) opens the account settings panel.
Rectangle {
    id: root

    required property AppModel app
    // The side panels of this window.
    readonly property PanelRouter panels: router

    // Opens the account menu under its toolbar button.
    function openAccountMenu() {
        accountMenu.popup(accountButton, accountButton.width - accountMenu.width, accountButton.height + 4);
    }

    color: Theme.canvas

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
                Layout.preferredHeight: 44
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingSmall
                spacing: Theme.spacingTight

                Text {
                    Layout.fillWidth: true
                    text: WindowPresentation.appName
                    color: Theme.text
                    font.pointSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                ToolbarButton {
                    objectName: "settingsButton"
                    text: WindowPresentation.settingsEntry
                    symbol: "person.crop.circle"
                    help: WindowPresentation.settingsHelp
                    checked: router.showsSettings
                    onClicked: router.showSettings()
                }

                ToolbarButton {
                    id: accountButton

                    objectName: "accountButton"
                    text: WindowPresentation.accountMenu
                    symbol: "ellipsis.circle"
                    help: WindowPresentation.accountMenu
                    checked: accountMenu.visible
                    onClicked: root.openAccountMenu()

                    // The account menu
                    Menu {
                        id: accountMenu

                        padding: 4

                        background: Rectangle {
                            implicitWidth: 200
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

                        MenuSeparator {
                            topPadding: 4
                            bottomPadding: 4

                            contentItem: Rectangle {
                                implicitHeight: Theme.lineWidth
                                color: Theme.hairline
                            }
                        }

                        AccountMenuItem {
                            text: WindowPresentation.signOut
                            onTriggered: root.app.signOut()
                        }
                    }
                }
            }

            Hairline {
            }

            // Empty state
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 2 * Theme.spacingXLarge, 440)
                    spacing: Theme.spacingSmall

                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: Theme.spacingTight
                        name: "bubble.left.and.bubble.right"
                        size: 36
                        color: Theme.muted
                    }

                    Text {
                        Layout.fillWidth: true
                        text: WindowPresentation.emptyTitle
                        color: Theme.text
                        font.pointSize: Theme.title3Size
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Text {
                        Layout.fillWidth: true
                        text: WindowPresentation.emptyMessage
                        color: Theme.muted
                        font.pointSize: Theme.calloutSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        // The account settings panel, shown while it is the open panel; it loads the account's sign-in
        // methods each time it is shown.
        AccountSettingsView {
            objectName: "settingsPanel"
            Layout.preferredWidth: 380
            Layout.fillHeight: true
            visible: router.showsSettings
            methods: root.app.signInMethods
            title: router.currentTitle
            canGoBack: router.canGoBack
            onBack: router.pop()
            onClose: router.closeAll()
        }
    }
}
