import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// One tool of an MCP server in a Kov's section: whether the Kov may use it (the header toggles it, empty
// space included), what the server says about it, and for a chosen tool whether it asks every time.
ColumnLayout {
    id: root

    required property KovMcpScreen screen
    required property string connectionId
    // A map of the screen's tool row: name, title, showsName, description, chosen, runs, modeLabel,
    // accessibleValue, modePickerName, readOnlyNote, destructiveWarning, pausedNote.
    required property var tool

    Layout.topMargin: Theme.spacingHair
    Layout.bottomMargin: Theme.spacingHair
    spacing: Theme.spacingTight

    TapRow {
        objectName: "mcpToolToggle"
        Layout.fillWidth: true
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: root.tool.chosen
        Accessible.name: root.tool.title
        Accessible.description: root.tool.accessibleValue
        onClicked: root.screen.toggleTool(root.connectionId, root.tool.name)

        contentItem: RowLayout {
            spacing: Theme.spacingSmall

            Icon {
                Layout.alignment: Qt.AlignTop
                name: root.tool.chosen ? "checkmark.circle.fill" : "circle"
                size: Theme.iconMedium
                color: root.tool.chosen ? Theme.emberText : Theme.muted
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingHair / 2

                BodyText {
                    Layout.fillWidth: true
                    text: root.tool.title
                    font.pointSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }

                CaptionText {
                    Layout.fillWidth: true
                    visible: root.tool.showsName
                    text: root.tool.name
                    font.family: Theme.monoFamily
                    Accessible.ignored: true
                }
            }
        }
    }

    CaptionText {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        visible: root.tool.description.length > 0
        text: root.tool.description
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    Notice {
        Layout.fillWidth: true
        visible: root.tool.destructiveWarning.length > 0
        symbol: "exclamationmark.triangle.fill"
        text: root.tool.destructiveWarning
        color: Theme.alert
    }

    Notice {
        Layout.fillWidth: true
        visible: root.tool.pausedNote.length > 0
        symbol: "pause.circle"
        text: root.tool.pausedNote
        color: Theme.emberText
    }

    // How a chosen tool runs: two segments.
    Rectangle {
        objectName: "mcpModePicker"
        visible: root.tool.chosen
        implicitWidth: segments.implicitWidth + 2 * Theme.spacingHair
        implicitHeight: segments.implicitHeight + 2 * Theme.spacingHair
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline
        Accessible.role: Accessible.Grouping
        Accessible.name: root.tool.modePickerName

        Row {
            id: segments

            x: Theme.spacingHair
            y: Theme.spacingHair

        McpModeSegment {
            objectName: "mcpAskMode"
            text: root.screen.askTitle
            checked: !root.tool.runs
            onClicked: root.screen.setMode(root.connectionId, root.tool.name, false)
        }

        McpModeSegment {
            objectName: "mcpRunMode"
            text: root.screen.runTitle
            checked: root.tool.runs
            onClicked: root.screen.setMode(root.connectionId, root.tool.name, true)
        }
        }
    }

    CaptionText {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        visible: root.tool.readOnlyNote.length > 0
        text: root.tool.readOnlyNote
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.WordWrap
    }
}
