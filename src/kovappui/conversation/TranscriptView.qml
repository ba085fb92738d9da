import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// The scrolling column of a conversation: "Load earlier messages" while older messages remain, one block
// per message (made as it scrolls into view), the work log of tool calls that came without a message and
// an anchor at the very end. The column is at most one column wide and centred. It opens at the newest
// end, follows a new or growing last message unless the "New messages" divider is placed, and brings the
// divider's message to the top when one is placed. Rows on screen in the active window count as read.
//
// The rows are laid out from the bottom up, newest first: a row's height is known only once its text is
// laid out, a polish or a lazy layout step after the row is made, and rows that grow then push the rows
// made after them away from the list's start. From the bottom, that start is the newest end, so a view
// that stands at the end stays there by itself while a reply streams or older rows settle, and nothing
// chases the list's content height, an estimate that swings as rows a hundred times taller than others
// are made and dropped.
ListView {
    id: root

    required property ConversationScreen screen
    // Whether replies name their model, and the names the account's catalogue gives them.
    property DisplayPreferences display
    property ModelCatalogModel catalog
    // What the approval cards of the rows show: the account's approvals, its delegation (the heading) and
    // MCP servers.
    property ApprovalsModel approvals
    property DelegationFeature delegation
    property McpConnectionsModel servers
    // A group's conversation: each member's reply carries its author, and the lead's notes take a row of
    // their own instead of a message block.
    property TranscriptVoices voices: null
    // Survives the rows' delegates: what the user folded or opened in a row comes back with it.
    property MessageViewStates viewStates: MessageViewStates {}
    readonly property ConversationModel conversation: screen.conversation
    readonly property real columnWidth: Math.min(width - 2 * Theme.spacingLarge, screen.columnWidth)
    // The view follows its end, where End and new rows put it; or holds the oldest row's top at its top, where
    // Home put it. Every move goes through the anchor, which holds what shows as rows and parts settle.
    readonly property bool pinnedToEnd: anchor.followsEnd
    readonly property bool pinnedToStart: anchor.holdsStart
    // A message's menu choice was made: the keyboard goes back where the user writes.
    signal menuChoiceMade

    // Where the keys put the view: QT_LOGGING_RULES="kovs.screens.debug=true" shows it, and the anchor's pinning.
    LoggingCategory {
        id: log

        name: "kovs.screens"
        defaultLogLevel: LoggingCategory.Warning
    }

    // How far the arrow keys scroll.
    readonly property real lineStep: 2 * Theme.spacingXLarge

    // Whether the user folded the tool calls that came without a message; it outlives the row that shows them.
    property var looseCollapseChoice: undefined

    // The newest row's end at the bottom of the view, followed as rows come and grow.
    function showEnd() {
        anchor.showEnd();
    }

    // The oldest row loaded at the top, with "Load earlier messages" above it, held there as the rows under it
    // settle.
    function showStart() {
        anchor.showStart();
    }

    // A move the user asks for, measured on what shows: down when positive.
    function scrollBy(distance: real) {
        anchor.moveBy(distance);
    }

    // Puts the transcript's row `row` at the top of the view.
    function showRow(row: int) {
        anchor.showRow(rows.fromSource(row));
    }

    // Brings a focused item of a row (Tab reached one of its buttons) fully into view. Only what Tab stops at:
    // the list hands its own focus to a row, which must not move the view.
    function reveal(item: Item) {
        anchor.reveal(item);
    }

    objectName: "transcript"
    // Its anchor holds its place and brings a row's focused control into view itself.
    FocusKeeper.revealsOwnItems: true
    Window.onActiveFocusItemChanged: {
        if (root.Window.activeFocusItem)
            root.reveal(root.Window.activeFocusItem);
    }

    // The caret of a reply's text the keys select in stays in view.
    Connections {
        target: root.Window.activeFocusItem as ReplyTextItem

        function onCaretMoved() {
            anchor.followCaret(root.Window.activeFocusItem as ReplyTextItem);
        }
    }
    model: TranscriptViewRows {
        id: rows

        conversation: root.conversation
        voices: root.voices
        viewStates: root.viewStates
    }
    verticalLayoutDirection: ListView.BottomToTop
    spacing: Theme.spacingLarge + Theme.spacingHair
    clip: true
    focus: true
    activeFocusOnTab: true
    boundsBehavior: Flickable.StopAtBounds
    // The wheel, the keys and the scroll bar move it; a drag selects text.
    interactive: false
    keyNavigationEnabled: false
    // No row is current. A current row's delegate is kept however far the view goes, placed where the list
    // guesses its row stands: with thousands of rows loaded, that guess moved every row the list held by tens
    // of pixels at each frame. An empty highlight on it was also resized at 400 pixels a second, a frame at a
    // time, for as long as a grown reply took to catch up.
    currentIndex: -1
    highlightFollowsCurrentItem: false
    Accessible.role: Accessible.List
    Accessible.name: TranscriptFurniture.transcriptName
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up)
            root.scrollBy(-root.lineStep);
        else if (event.key === Qt.Key_Down)
            root.scrollBy(root.lineStep);
        else if (event.key === Qt.Key_PageUp)
            root.scrollBy(-root.height);
        else if (event.key === Qt.Key_PageDown)
            root.scrollBy(root.height);
        else if (event.key === Qt.Key_Home)
            root.showStart();
        else if (event.key === Qt.Key_End)
            root.showEnd();
        else
            return;
        const paging = {
            [Qt.Key_PageUp]: "PageUp",
            [Qt.Key_PageDown]: "PageDown",
            [Qt.Key_Home]: "Home",
            [Qt.Key_End]: "End"
        };
        if (paging[event.key])
            console.debug(log, paging[event.key], "put the transcript at", Math.round(root.contentY), "among", root.count, "rows");
        event.accepted = true;
    }

    // Beside the rows rather than attached to the list, which would move the list itself: it shows the place
    // the anchor gives it, and a move of its handle goes through the anchor like every other.
    ScrollBar {
        id: scrollBar

        parent: root
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        policy: ScrollBar.AsNeeded
        size: anchor.barSize
        position: anchor.barPosition
        // The bar moves its handle itself too, to keep it on its track as its size changes: only a move of the
        // user's, pressing it, moves the view.
        onPositionChanged: {
            if (scrollBar.pressed)
                anchor.moveToBar(scrollBar.position);
        }
    }

    // A notch moves the desktop's lines of text; a touchpad, by its pixels.
    WheelHandler {
        target: null
        onWheel: event => {
            const distance = event.pixelDelta.y !== 0 ? -event.pixelDelta.y
                                                       : -event.angleDelta.y / 120 * Qt.styleHints.wheelScrollLines * root.lineStep / 2;
            root.scrollBy(distance);
            event.accepted = true;
        }
    }

    // qmllint disable unqualified
    delegate: TranscriptRow {
        id: row

        // "id" cannot name a property: the row's id is read through the model.
        required property var model
        required property int index
        required property MessageBlockListModel blocks
        required property transcriptAuthor author
        required property transcriptNote note
        required property var viewState
        messageId: row.model.id
        // The newest row carries the transcript's end under it. Not a header of the list: a header is placed
        // where the list guesses the newest row stands, and the list moved every row it held whenever that
        // guess moved, far from the end among thousands of rows.
        readonly property bool newest: row.index === 0
        // Likewise the oldest row carries the transcript's start above it.
        readonly property bool oldest: row.index === root.count - 1
        readonly property real startHeight: row.oldest ? start.implicitHeight : 0
        readonly property bool showsNote: row.note.shown
        readonly property bool showsAuthor: row.author.shown && !row.showsNote

        width: root.width
        height: row.startHeight
                + (row.showsNote ? noteRow.implicitHeight : (row.showsAuthor ? authorLabel.implicitHeight + Theme.spacingTight : 0) + block.implicitHeight)
                + (row.newest ? end.implicitHeight : 0)

        // The start of the transcript: older messages on request.
        Loader {
            id: start

            width: root.width
            active: row.oldest
            sourceComponent: transcriptStart
        }

        // The author and a group's note are made only for the rows that show them: the list makes rows as it
        // scrolls, a screen of them in a frame when the wheel is flung, and most rows show neither.
        Loader {
            id: authorLabel

            active: row.showsAuthor
            visible: row.showsAuthor
            x: (root.width - root.columnWidth) / 2
            y: row.startHeight
            width: root.columnWidth
            sourceComponent: AuthorLabel {
                objectName: "authorLabel"
                authorId: row.author.id
                name: row.author.name
                isLead: row.author.isLead
            }
        }

        Loader {
            id: noteRow

            active: row.showsNote
            visible: row.showsNote
            x: (root.width - width) / 2
            y: row.startHeight
            width: root.columnWidth
            sourceComponent: GroupNoteRow {
                objectName: "groupNoteRow"
                note: row.note
            }
        }

        MessageBlock {
            id: block

            visible: !row.showsNote
            x: (root.width - width) / 2
            y: row.startHeight + (row.showsAuthor ? authorLabel.implicitHeight + Theme.spacingTight : 0)
            width: root.columnWidth
            conversation: root.conversation
            messageId: row.messageId
            blocks: row.blocks
            display: root.display
            catalog: root.catalog
            approvals: root.approvals
            delegation: root.delegation
            servers: root.servers
            viewState: row.viewState
            onViewStateKept: (name, value) => root.viewStates.setValue(row.messageId, name, value)
            inWindow: true
            onScheduleRequested: text => root.screen.schedule(text)
            onSaveAsSkillRequested: messageId => root.screen.saveAsSkill(messageId)
            onShowContextRequested: runId => root.screen.showContext(runId)
            onOpenFileRequested: (fileId, name, mediaType) => root.screen.openFile(fileId, name, mediaType)
            onOpenConnectionsRequested: root.screen.openConnections()
            onOpenTaskRequested: taskId => root.screen.openTask(taskId)
            onOpenTreeRequested: runId => root.screen.openTree(runId)
            onMenuChoiceMade: root.menuChoiceMade()
        }

        // The end of the transcript: the tool calls that came without a message, and the room under them.
        Loader {
            id: end

            y: row.height - end.implicitHeight
            width: root.width
            active: row.newest
            sourceComponent: transcriptEnd
        }
    }

    Component {
        id: transcriptStart

        Item {
            implicitHeight: root.conversation && root.conversation.hasMore ? loadEarlier.implicitHeight + 2 * Theme.spacingLarge
                                                                           : Theme.spacingLarge

            SecondaryButton {
                id: loadEarlier

                objectName: "loadEarlierButton"
                anchors.centerIn: parent
                visible: root.conversation !== null && root.conversation.hasMore
                enabled: root.conversation !== null && !root.conversation.isLoadingOlder
                text: root.screen.loadEarlierTitle(root.conversation !== null && root.conversation.isLoadingOlder)
                onClicked: root.screen.loadOlder()
            }
        }
    }

    Component {
        id: transcriptEnd

        Column {
            topPadding: Theme.spacingLarge

            WorkLogCard {
                id: looseLog

                x: (root.width - width) / 2
                width: root.columnWidth
                visible: looseLog.workLog.hasLog
                startsCollapsed: false
                collapseChoice: root.looseCollapseChoice
                onCollapseToggled: collapsed => root.looseCollapseChoice = collapsed

                workLog: WorkLogPresentation {
                    conversation: root.conversation
                    loose: true
                }
            }
        }
    }

    // qmllint enable unqualified

    TranscriptReadTracker {
        view: root
        conversation: root.conversation
    }

    // Beside the rows, not among them.
    TranscriptAnchor {
        id: anchor

        parent: root
        view: root
    }

    TranscriptTabOrder {
        view: root
    }

    TranscriptScroller {
        conversation: root.conversation
        onToEnd: root.showEnd()
        onToRow: row => root.showRow(row)
    }
}
