pragma ComponentBehavior: Bound

import QtQuick
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// A message's text: the user's own as a command block with its @mentions coloured, a Kov's reply as prose,
// or the placeholder while a reply has no text yet.
StackColumn {
    id: root

    required property bool shown
    required property bool isUser
    required property bool isPending
    // The row, whose text is read from C++ rather than copied through a binding at every streamed delta.
    property MessageRowPresentation row: null

    visible: root.shown
    spacing: Theme.spacingSmall

    // Copies what is selected in the text, if anything is.
    function copySelection(): bool {
        const own = command.itemAt(0) as CommandCard;
        const prose = reply.itemAt(0) as ReplyTextView;
        if (own && own.selectedText.length > 0) {
            own.copy();
            return true;
        }
        if (prose && prose.hasSelection) {
            prose.copy();
            return true;
        }
        return false;
    }

    // The user's message as a card: a prompt sign and the text as typed, its @mentions coloured.
    component CommandCard: Rectangle {
        id: card

        required property MessageRowPresentation row
        required property bool pending
        readonly property alias selectedText: commandText.selectedText

        function copy() {
            commandText.copy();
        }

        implicitHeight: Math.max(prompt.implicitHeight, commandText.implicitHeight) + 2 * Theme.cardPadding
        radius: Theme.cardRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline
        opacity: card.pending ? 0.6 : 1

        BodyText {
            id: prompt

            x: Theme.commandPaddingH
            y: Theme.cardPadding
            text: ">"
            color: Theme.signal
            font.family: Theme.monoFamily
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }

        TextEdit {
            id: commandText

            // The text as typed, for whoever reads the row.
            property string source: card.row ? card.row.content : ""

            objectName: "messageText"
            x: prompt.x + prompt.implicitWidth + Theme.spacingMedium
            y: Theme.cardPadding
            width: Math.max(0, card.width - commandText.x - Theme.commandPaddingH)
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.RichText
            text: card.row ? UserCommandText.html(card.row.content, Theme.signal) : ""
            // On one line until the row lays it out at a width of a few words: at none, a long message
            // wrapped at every word, a card tens of thousands of pixels high that the layouts
            // around it kept once the text had its width.
            wrapMode: width >= 64 ? TextEdit.Wrap : TextEdit.NoWrap
            color: Theme.text
            selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
            selectedTextColor: Theme.text
            font.family: Theme.monoFamily
            font.pointSize: Theme.bodySize
            Accessible.role: Accessible.StaticText
            Accessible.name: source
        }
    }

    // The user's message. A row makes only the parts of its kind: a transcript makes rows as
    // they scroll into view, and an empty text edit costs a document of its own. A Repeater of none or
    // one, as a Loader cannot make a bound component (Qt 6.4); the kind of a row never changes. Placed by
    // hand rather than by a row layout, which gives its height only a polish after the row is made: a row
    // that grows after the transcript placed it moves the rows above it.
    Repeater {
        id: command

        model: root.isUser ? 1 : 0

        CommandCard {
            row: root.row
            pending: root.isPending
        }
    }

    // A reply.
    Repeater {
        id: reply

        model: root.isUser ? 0 : 1

        ReplyTextView {
            objectName: "messageText"
            visible: root.row !== null && root.row.showProse
            row: root.row
        }
    }

    BodyText {
        visible: root.row !== null && root.row.showPlaceholder
        text: ReplyText.placeholder
        color: Theme.muted
        font.pointSize: Theme.title3Size
        wrapMode: Text.NoWrap
    }
}
