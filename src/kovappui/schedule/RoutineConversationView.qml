import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation
import Kovs.Schedule

// A routine's own conversation, read-only, in a sheet over the window while a request is given: the
// conversation screen's own view over the account's model of the routine's conversation, with "Close".
// When no model can be had (signed out), the sheet says "Not available", and Escape or a click outside
// closes it.
Item {
    id: root

    // The account's Kovs (the conversation) and routines; null while signed out.
    property KovsFeature kovs
    property ScheduleFeature schedule
    // Whether replies name their model, and the names the account's catalogue gives them.
    property DisplayPreferences display
    property ModelCatalogModel catalog
    // What the approval cards show: the account's approvals, its delegation (the heading) and MCP servers.
    property ApprovalsModel approvals
    property DelegationFeature delegation
    property McpConnectionsModel servers
    property RoutineConversationRequest request

    signal closed

    RoutineConversationScreen {
        id: routineScreen

        kovs: root.kovs
        request: root.request
    }

    onRequestChanged: root.request ? sheet.open() : sheet.close()

    Sheet {
        id: sheet

        objectName: "routineConversationSheet"
        parent: root.Window.window ? root.Window.window.contentItem : root
        width: parent ? parent.width - 2 * Theme.spacingXLarge : Theme.readableWidth
        height: parent ? parent.height - 2 * Theme.spacingXLarge : Theme.readableWidth
        fill: Theme.canvas
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.closed()

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            visible: routineScreen.isAvailable

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacingSmall
                spacing: Theme.spacing

                SecondaryButton {
                    objectName: "closeRoutineConversation"
                    text: routineScreen.closeText
                    onClicked: sheet.close()
                }

                HeadingText {
                    Layout.fillWidth: true
                    text: routineScreen.title
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Theme.lineWidth
                color: Theme.hairline
            }

            Loader {
                id: body

                Layout.fillWidth: true
                Layout.fillHeight: true
                active: root.request !== null && routineScreen.isAvailable

                // qmllint disable unqualified
                sourceComponent: ConversationView {
                    id: conversationView

                    objectName: "routineConversation"
                    kovs: root.kovs
                    schedule: root.schedule
                    catalog: root.catalog
                    approvals: root.approvals
                    delegation: root.delegation
                    servers: root.servers
                    display: root.display
                    kovId: ""
                    Component.onCompleted: routineScreen.show(conversationView.screen)
                }
                // qmllint enable unqualified
            }
        }

        ColumnLayout {
            anchors.centerIn: parent
            visible: !routineScreen.isAvailable
            spacing: Theme.spacingSmall

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "questionmark.circle"
                size: Theme.iconLarge
                color: Theme.muted
            }

            HeadingText {
                objectName: "routineConversationUnavailable"
                Layout.alignment: Qt.AlignHCenter
                text: routineScreen.unavailableText
            }
        }
    }
}
