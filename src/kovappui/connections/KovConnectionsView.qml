pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// A Kov's "Connected apps" panel: the access choice (All or Selected); under All, what the Kov can use
// (its accounts and MCP servers); otherwise one grant section per GitHub account, or the way to connect
// one. The panel makes its own models for the shown panel's Kov and loads them when it opens.
Item {
    id: root

    // The features that make the panel's own models; null where models made elsewhere are shown.
    required property ConnectionsFeature feature
    required property McpFeature mcp
    property PanelRouter panels
    // Models made elsewhere (scenes, tests), shown instead of the panel's own.
    property KovAccessModel access
    property KovGrantsModel grants
    property ConnectionsModel accounts
    property KovMcpGrantsModel mcpGrants
    property string kovName
    KovConnectionsScreen {
        id: panelScreen

        mcpGrants: mcpSections.shownGrants
    }

    Component.onCompleted: {
        if (root.feature && root.panels)
            panelScreen.open(root.feature, root.panels);
        else if (root.access || root.grants)
            panelScreen.show(root.access, root.grants, root.accounts, root.kovName);
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge - Theme.noteIndent

            FormSection {
                objectName: "accessSection"
                Layout.fillWidth: true
                header: panelScreen.accessHeader
                footer: panelScreen.accessFooter

                AccessChoiceRow {
                    objectName: "allChoice"
                    Layout.fillWidth: true
                    enabled: !panelScreen.isSavingMode
                    selected: panelScreen.isAll
                    title: panelScreen.allTitle
                    detail: panelScreen.allDetail
                    onClicked: panelScreen.chooseAll()
                }

                AccessChoiceRow {
                    objectName: "selectedChoice"
                    Layout.fillWidth: true
                    enabled: !panelScreen.isSavingMode
                    selected: panelScreen.isSelected
                    title: panelScreen.selectedTitle
                    detail: panelScreen.selectedDetail
                    onClicked: panelScreen.chooseSelected()
                }

                RowLayout {
                    visible: panelScreen.showsModeLoading
                    spacing: Theme.spacingSmall

                    Spinner {
                        size: Theme.spinnerSmall
                    }

                    CaptionText {
                        text: panelScreen.loadingText
                    }
                }

                Notice {
                    objectName: "accessError"
                    Layout.fillWidth: true
                    visible: panelScreen.accessError.length > 0
                    symbol: "exclamationmark.triangle"
                    text: panelScreen.accessError
                    color: Theme.alert
                }
            }

            // Under All: what the Kov can use, and where more is connected.
            FormSection {
                objectName: "implicitSection"
                Layout.fillWidth: true
                visible: panelScreen.isAll
                header: panelScreen.implicitHeader

                CaptionText {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    visible: panelScreen.showsImplicitEmpty
                    text: panelScreen.implicitEmptyText
                    wrapMode: Text.WordWrap
                }

                // qmllint disable unqualified
                Repeater {
                    model: panelScreen.implicitLines

                    RowLayout {
                        id: line

                        required property string title
                        required property string detail
                        required property string note
                        required property string symbol

                        objectName: "implicitLine"
                        Layout.fillWidth: true
                        spacing: Theme.cardRowSpacing
                        Accessible.role: Accessible.StaticText
                        Accessible.name: title + ". " + detail + (note.length > 0 ? ". " + note : "")

                        Icon {
                            Layout.alignment: Qt.AlignTop
                            name: line.symbol
                            size: Theme.iconMedium
                            color: Theme.muted
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingHair / 2

                            BodyText {
                                Layout.fillWidth: true
                                text: line.title
                                font.weight: Font.DemiBold
                                font.pointSize: Theme.calloutSize
                                Accessible.ignored: true
                            }

                            CaptionText {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0
                                text: line.detail
                                wrapMode: Text.WordWrap
                                Accessible.ignored: true
                            }

                            CaptionText {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0
                                visible: line.note.length > 0
                                text: line.note
                                color: Theme.emberText
                                wrapMode: Text.WordWrap
                                Accessible.ignored: true
                            }
                        }
                    }
                }
                // qmllint enable unqualified

                SecondaryButton {
                    objectName: "connectMoreButton"
                    text: panelScreen.connectSomethingElse
                    onClicked: panelScreen.openMoreConnections(root.panels)
                }
            }

            // Under Selected (and while the mode is not known yet): the grants, one account at a time.
            Notice {
                objectName: "grantsError"
                Layout.fillWidth: true
                visible: !panelScreen.isAll && panelScreen.grantsError.length > 0
                symbol: "exclamationmark.triangle"
                text: panelScreen.grantsError
                color: Theme.alert
            }

            FormSection {
                objectName: "grantsEmpty"
                Layout.fillWidth: true
                visible: !panelScreen.isAll && panelScreen.showsEmptyState

                CaptionText {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    text: panelScreen.emptyText
                    wrapMode: Text.WordWrap
                }

                PrimaryButton {
                    objectName: "emptyConnectButton"
                    visible: panelScreen.showsConnectButton
                    enabled: !panelScreen.isConnecting
                    text: panelScreen.connectTitle
                    onClicked: panelScreen.connectGitHub()
                }
            }

            // qmllint disable unqualified
            Repeater {
                model: panelScreen.isAll ? null : panelScreen.sections

                GrantSection {
                    objectName: "grantSection"
                    Layout.fillWidth: true
                    screen: panelScreen
                }
            }
            // qmllint enable unqualified

            // The Kov's MCP servers, one section each, under Selected (and while the mode is not known yet).
            KovMcpSections {
                id: mcpSections

                objectName: "kovMcpSections"
                Layout.fillWidth: true
                visible: !panelScreen.isAll
                feature: root.mcp
                panels: root.panels
                grants: root.mcpGrants
                kovName: root.kovName
            }
        }
    }
}
