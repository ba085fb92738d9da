import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme
import Kovs.Conversation

// The composer's text box: plain text that grows from one line to four, then scrolls. Return sends,
// Shift+Return or Alt+Return adds a line, and Return inside an input-method composition never sends.
// The box keeps no draft: it shows `text` and reports each edit; its owner writes the draft and sends.
// Focusing the box focuses its editor.
FocusScope {
    id: root

    property string text
    property string placeholder
    property bool canSend: false
    // Fixed scenes: a still likeness of the text, no editor.
    property bool snapshotMode: false
    // The height of the buttons beside the box: a one-line box is exactly this tall.
    property real rowHeight: lineHeight

    readonly property real lineHeight: Math.ceil(metrics.height)
    readonly property real padding: ComposerTextRules.verticalPadding(rowHeight, lineHeight)
    // The height the box asks for; starts at one line.
    property real boxHeight: lineHeight
    readonly property alias editor: edit

    // Return with sending possible.
    signal submitted
    // Home, End, Page Up or Down that the box has nothing to do with (no draft; the page keys on one line):
    // they move the transcript instead.
    signal transcriptKey(int key)
    // The user changed the text.
    signal edited(string text)

    function measure() {
        const measured = ComposerTextRules.measuredHeight(edit.contentHeight, root.lineHeight,
                                                          ComposerTextRules.maxLines);
        root.boxHeight = ComposerTextRules.nextHeight(root.boxHeight, measured);
    }

    function insertLineBreak() {
        if (edit.selectedText.length > 0)
            edit.remove(edit.selectionStart, edit.selectionEnd);
        edit.insert(edit.cursorPosition, "\n");
    }

    implicitWidth: Theme.composerMinWidth
    implicitHeight: (snapshotMode ? still.height : boxHeight) + 2 * padding
    onTextChanged: {
        // Only a change from outside reaches the editor, so ordinary typing keeps its selection and undo.
        // Such a text (a withdrawn message put back, a starter) is typed on at its end, not at its start.
        if (edit.text !== root.text) {
            edit.text = root.text;
            edit.cursorPosition = edit.length;
            root.measure();
        }
    }
    onLineHeightChanged: measure()

    // Right after focus comes in: the editor has turned its blinking on by then. Setting the caret visible
    // lets the editor's own handler turn it off again.
    Timer {
        id: blinkingOff

        interval: 0
        onTriggered: edit.cursorVisible = true
    }

    FontMetrics {
        id: metrics

        font.pointSize: Theme.bodySize
    }

    Flickable {
        id: flick

        visible: !root.snapshotMode
        x: 0
        y: root.padding
        width: root.width
        height: root.boxHeight
        contentWidth: width
        contentHeight: edit.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        TextArea.flickable: TextArea {
            id: edit

            focus: true
            padding: 0
            leftPadding: 0
            rightPadding: 0
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            persistentSelection: true
            color: Theme.text
            selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
            selectedTextColor: Theme.text
            font.pointSize: Theme.bodySize
            background: null
            // A steady caret, shown while the box has the keyboard. The editor's own blinking of it stays off:
            // it would only draw the window again twice a second for as long as the box has focus. The editor
            // turns blinking on as focus comes in, so it is turned off again right after (`blinkingOff`).
            cursorVisible: false
            onCursorVisibleChanged: if (cursorVisible)
                cursorVisible = false
            onActiveFocusChanged: if (activeFocus)
                blinkingOff.restart()
            cursorDelegate: Rectangle {
                id: caret

                objectName: "composerCaret"
                width: Theme.caretWidth
                color: Theme.emberText
                visible: caret.parent ? caret.parent.activeFocus : false
            }
            Accessible.name: root.placeholder
            Accessible.description: ComposerTextRules.keyHelp
            Component.onCompleted: {
                text = root.text;
                root.measure();
            }
            onTextChanged: {
                if (text !== root.text)
                    root.edited(text);
                root.measure();
            }
            onContentHeightChanged: root.measure()
            Keys.onPressed: event => {
                const composing = edit.inputMethodComposing || edit.preeditText.length > 0;
                if (ComposerTextRules.movesTranscript(event.key, event.modifiers, edit.length, edit.lineCount, composing)) {
                    event.accepted = true;
                    root.transcriptKey(event.key);
                    return;
                }
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                    return;
                const action = ComposerTextRules.returnKey(event.modifiers, composing, root.canSend);
                event.accepted = true;
                if (action === ComposerTextRules.Newline)
                    root.insertLineBreak();
                else if (action === ComposerTextRules.Send)
                    root.submitted();
            }
            Keys.onTabPressed: event => {
                const next = edit.nextItemInFocusChain(true);
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason);
                event.accepted = true;
            }
            Keys.onBacktabPressed: event => {
                const previous = edit.nextItemInFocusChain(false);
                if (previous)
                    previous.forceActiveFocus(Qt.BacktabFocusReason);
                event.accepted = true;
            }
        }
    }

    // The still likeness: the text's last lines, bottom-aligned in a frame as tall as its line count.
    Item {
        id: still

        visible: root.snapshotMode
        y: root.padding
        width: root.width
        height: root.lineHeight * ComposerTextRules.stillLines(root.text)
        clip: true

        BodyText {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: root.text
            maximumLineCount: ComposerTextRules.maxLines
        }
    }

    BodyText {
        y: root.padding
        width: root.width
        visible: root.text.length === 0 && (root.snapshotMode || (edit.length === 0 && edit.preeditText.length === 0))
        text: root.placeholder
        color: Theme.muted
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }
}
