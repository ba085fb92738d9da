pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Delegation

// The tasks a reply handed to other Kovs: who answered and who helped, a caution when supporting work did
// not finish, one card per task, and the way to the reply's task tree. Nothing at all for a reply that
// delegated nothing.
ColumnLayout {
    id: root

    required property ConversationModel conversation
    required property string messageId
    // The row's block list, which the row is read from.
    required property MessageBlockListModel blocks
    property bool snapshotMode: false
    // Shown in the window: an action whose panel the window does not have yet is not offered. A block on
    // its own offers every action as its signal.
    property bool inWindow: false

    signal openTaskRequested(string taskId)
    signal openTreeRequested(string runId)

    visible: block.hasBlock
    spacing: Theme.spacingCompact

    DelegationBlockPresentation {
        id: block

        conversation: root.conversation
        messageId: root.messageId
        blocks: root.blocks
    }

    // Wraps in a narrow conversation rather than widening the block and its cards past it.
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingTight

        Icon {
            Layout.alignment: Qt.AlignTop
            name: "person.2"
            size: Theme.iconSmall
            color: Theme.text
        }

        BodyText {
            Layout.fillWidth: true
            text: block.ownerLine
            font.pointSize: Theme.captionSize
            font.weight: Font.Bold
        }
    }

    RowLayout {
        visible: block.caution.length > 0
        spacing: Theme.spacingTight

        Icon {
            name: "exclamationmark.triangle"
            size: Theme.iconSmall
            color: Theme.emberText
        }

        BodyText {
            Layout.fillWidth: true
            text: block.caution
            color: Theme.emberText
            font.pointSize: Theme.captionSize
        }
    }

    Repeater {
        model: block.cards

        // A card opens its task once the window has the task's screen; until then it only shows.
        // qmllint disable unqualified
        delegate: DelegationCardView {
            id: card

            objectName: "delegationCard"
            Layout.fillWidth: true
            hint: block.openHint
            enabled: !root.snapshotMode
            onClicked: root.openTaskRequested(card.taskId)
        }
        // qmllint enable unqualified
    }

    // qmllint disable unqualified
    Button {
        id: tree

        objectName: "taskTreeButton"
        visible: block.runId.length > 0
        enabled: !root.snapshotMode
        leftPadding: Theme.secondaryPaddingH
        rightPadding: Theme.secondaryPaddingH
        topPadding: Theme.secondaryPaddingV
        bottomPadding: Theme.secondaryPaddingV
        text: block.treeText
        Accessible.name: text
        Keys.onReturnPressed: tree.clicked()
        Keys.onEnterPressed: tree.clicked()
        onClicked: root.openTreeRequested(block.runId)

        contentItem: Row {
            spacing: Theme.spacingTight

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "list.bullet.indent"
                size: Theme.iconSmall
                color: Theme.text
            }

            BodyText {
                anchors.verticalCenter: parent.verticalCenter
                text: tree.text
                font.pointSize: Theme.captionSize
                wrapMode: Text.NoWrap
            }
        }

        background: Rectangle {
            radius: Theme.controlRadius
            color: tree.down ? Theme.inset : "transparent"
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            FocusRing {
                visible: tree.visualFocus
            }
        }
    }
    // qmllint enable unqualified
}
