import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// One note of a group's lead: a muted line between turns, or a block for a goal done (summary) or a
// question for the user.
Item {
    id: root

    property transcriptNote note
    readonly property bool isLine: root.note.style === "line"
    readonly property color tint: root.note.style === "summary" ? Theme.pass : Theme.emberText
    readonly property color edge: root.note.style === "summary" ? Theme.pass : Theme.ember

    implicitHeight: root.isLine ? line.implicitHeight : block.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.note.plain

    RowLayout {
        id: line

        visible: root.isLine
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.noteIndent
        spacing: Theme.spacingTight

        Icon {
            name: root.note.symbol
            size: Theme.iconSmall
            color: Theme.muted
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.note.plain
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    Rectangle {
        id: block

        visible: !root.isLine
        width: parent.width
        implicitHeight: blockColumn.implicitHeight + 2 * Theme.cardPadding
        radius: Theme.cardRadius
        color: Theme.surface
        border.width: Theme.lineWidth
        border.color: root.edge

        ColumnLayout {
            id: blockColumn

            anchors.fill: parent
            anchors.margins: Theme.cardPadding
            spacing: Theme.spacingTight

            Notice {
                Layout.fillWidth: true
                symbol: root.note.symbol
                text: root.note.title
                color: root.tint
            }

            BodyText {
                objectName: "groupNoteText"
                visible: root.note.text.length > 0
                Layout.fillWidth: true
                // Escaped rich text: the note's inline Markdown.
                text: root.note.html
                textFormat: Text.RichText
                Accessible.ignored: true
            }
        }
    }
}
