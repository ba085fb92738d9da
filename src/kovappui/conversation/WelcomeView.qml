import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// An empty conversation: the question, the composer right under it, a few starters that fill the composer,
// and the line that the assistant can make mistakes.
VerticalScrollView {
    id: root

    property string kovName
    property WelcomeSuggestionListModel suggestions
    property bool snapshotMode: false
    // The conversation's composer, placed under the question.
    default property alias composer: composerSlot.data

    // A starter was picked; the owner puts its prompt into the draft.
    signal picked(string prompt)

    function attachRow(row: SuggestionRow) {
        row.snapshotMode = Qt.binding(() => root.snapshotMode);
        row.clicked.connect(() => root.picked(row.prompt));
    }

    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    Item {
        width: root.availableWidth
        implicitHeight: column.implicitHeight + Theme.spacingXLarge

        ColumnLayout {
            id: column

            width: Math.min(parent.width, Theme.welcomeWidth)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spacingLarge

            WorkbenchDisplay {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingXLarge
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                text: WelcomePresentation.question
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Item {
                id: composerSlot

                Layout.fillWidth: true
                implicitHeight: childrenRect.height
            }

            ColumnLayout {
                visible: root.suggestions !== null && root.suggestions.count > 0
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                spacing: 0

                Repeater {
                    model: root.suggestions
                    onItemAdded: (index, item) => root.attachRow(item as SuggestionRow)

                    delegate: SuggestionRow {
                        objectName: "suggestionRow"
                        Layout.fillWidth: true
                    }
                }
            }

            CaptionText {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingSmall
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                text: WelcomePresentation.closingLine(root.kovName)
            }
        }
    }
}
