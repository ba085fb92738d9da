pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// The MCP servers a Kov may use, one section each: the server's switch, its tools with a choice and a
// mode each, the count of chosen tools against the limit over all of the Kov's servers, and Save and
// Remove access. With no server to show it offers to add one. It loads each time it comes on screen.
ColumnLayout {
    id: root

    // Makes the panel's own model; null where a model made elsewhere is shown.
    required property McpFeature feature
    property PanelRouter panels
    // A model made and loaded elsewhere (scenes, tests), shown instead of the panel's own.
    property KovMcpGrantsModel grants
    property string kovName
    // The grants model shown, made here or handed in; the panel's All list names its servers.
    readonly property KovMcpGrantsModel shownGrants: mcpScreen.grants

    spacing: Theme.spacingXLarge - Theme.noteIndent

    KovMcpScreen {
        id: mcpScreen
    }

    Component.onCompleted: {
        if (root.feature && root.panels)
            mcpScreen.open(root.feature, root.panels);
        else if (root.grants)
            mcpScreen.show(root.grants, root.kovName);
    }

    Notice {
        objectName: "mcpGrantsError"
        Layout.fillWidth: true
        visible: mcpScreen.loadError.length > 0
        symbol: "exclamationmark.triangle"
        text: mcpScreen.loadError
        color: Theme.alert
    }

    FormSection {
        objectName: "mcpGrantsEmpty"
        Layout.fillWidth: true
        visible: mcpScreen.showsEmpty
        header: mcpScreen.emptyHeader

        CaptionText {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: mcpScreen.emptyText
            wrapMode: Text.WordWrap
        }

        SecondaryButton {
            objectName: "addMcpServerButton"
            text: mcpScreen.addServerTitle
            onClicked: mcpScreen.addServer(root.panels)
        }
    }

    // qmllint disable unqualified
    Repeater {
        model: mcpScreen.sections

        FormSection {
            id: section

            required property string connectionId
            required property string heading
            required property string title
            required property string statusLine
            required property bool serverEnabled
            required property bool toggleLocked
            required property var tools
            required property string validation
            required property string error
            required property bool hasGrant
            required property bool saving
            required property bool canSave

            objectName: "mcpGrantSection"
            Layout.fillWidth: true
            header: heading
            footer: mcpScreen.sectionFooter

            TapRow {
                objectName: "mcpServerToggle"
                Layout.fillWidth: true
                enabled: !section.toggleLocked
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: section.serverEnabled
                Accessible.name: section.title + ", " + section.statusLine
                Accessible.description: mcpScreen.serverHint
                onClicked: mcpScreen.setEnabled(section.connectionId, !section.serverEnabled)

                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    opacity: section.toggleLocked ? Theme.disabledOpacity : 1

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingHair / 2

                        BodyText {
                            Layout.fillWidth: true
                            text: section.title
                            font.weight: Font.DemiBold
                            Accessible.ignored: true
                        }

                        CaptionText {
                            objectName: "mcpServerStatus"
                            Layout.fillWidth: true
                            text: section.statusLine
                            Accessible.ignored: true
                        }
                    }

                    Icon {
                        name: section.serverEnabled ? "checkmark.circle.fill" : "circle"
                        size: Theme.iconMedium
                        color: section.serverEnabled ? Theme.emberText : Theme.muted
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: section.serverEnabled
                spacing: Theme.spacingSmall

                CaptionText {
                    Layout.fillWidth: true
                    visible: section.tools.length === 0
                    text: mcpScreen.noToolsText
                    font.pointSize: Theme.footnoteSize
                }

                // One row per tool name; a row reads its tool afresh, so a tick keeps the rows (and the
                // keyboard) in place.
                Repeater {
                    model: section.tools.length

                    ColumnLayout {
                        id: toolLine

                        required property int index

                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall

                        McpToolRow {
                            objectName: "mcpToolRow"
                            Layout.fillWidth: true
                            screen: mcpScreen
                            connectionId: section.connectionId
                            tool: section.tools[toolLine.index] ?? {
                                "name": "",
                                "title": "",
                                "showsName": false,
                                "description": "",
                                "chosen": false,
                                "runs": false,
                                "modeLabel": "",
                                "accessibleValue": "",
                                "modePickerName": "",
                                "readOnlyNote": "",
                                "destructiveWarning": "",
                                "pausedNote": ""
                            }
                        }

                        Hairline {
                            Layout.fillWidth: true
                            visible: toolLine.index < section.tools.length - 1
                        }
                    }
                }

                CaptionText {
                    objectName: "mcpToolCounter"
                    Layout.fillWidth: true
                    text: mcpScreen.counterText
                    font.family: Theme.monoFamily
                    color: mcpScreen.isAtLimit ? Theme.emberText : Theme.muted
                    Accessible.name: mcpScreen.counterText
                }

                CaptionText {
                    objectName: "mcpLimitText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    visible: mcpScreen.limitMessage.length > 0
                    text: mcpScreen.limitMessage
                    font.pointSize: Theme.footnoteSize
                    color: Theme.emberText
                    wrapMode: Text.WordWrap
                }

                CaptionText {
                    objectName: "mcpValidationText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    visible: section.validation.length > 0
                    text: section.validation
                    font.pointSize: Theme.footnoteSize
                    color: Theme.emberText
                    wrapMode: Text.WordWrap
                }
            }

            Notice {
                objectName: "mcpGrantError"
                Layout.fillWidth: true
                visible: section.error.length > 0
                symbol: "exclamationmark.triangle"
                text: section.error
                color: Theme.alert
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                DestructiveButton {
                    objectName: "mcpRemoveAccessButton"
                    visible: section.hasGrant
                    enabled: !section.saving
                    text: mcpScreen.removeAccessTitle
                    onClicked: mcpScreen.removeAccess(section.connectionId)
                }

                Item {
                    Layout.fillWidth: true
                }

                Spinner {
                    visible: section.saving
                    size: Theme.spinnerSmall
                }

                PrimaryButton {
                    objectName: "mcpSaveGrantButton"
                    enabled: section.canSave
                    FocusKeeper.saves: true
                    text: mcpScreen.saveTitle
                    onClicked: mcpScreen.save(section.connectionId)
                }
            }
        }
    }
    // qmllint enable unqualified
}
