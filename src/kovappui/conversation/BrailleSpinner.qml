import QtQuick
import Kovs.Theme
import Kovs.Conversation

// The running indicator of a work log's header: a braille frame that moves on every 80 ms, every spinner on
// screen at the same frame; in fixed scenes a still tricolon. Hidden from assistive technologies: the header
// text beside it says what runs.
BodyText {
    id: root

    property bool snapshotMode: false
    // A frame number to show still; below 0 for none.
    property int frameOverride: -1
    property real now: Date.now()

    text: WorkLogRules.spinnerGlyph(root.frameOverride, root.snapshotMode, root.now)
    color: Theme.emberText
    font.family: Theme.monoFamily
    font.weight: Font.DemiBold
    wrapMode: Text.NoWrap
    Accessible.ignored: true

    Timer {
        interval: WorkLogRules.frameInterval
        repeat: true
        running: root.visible && root.frameOverride < 0 && !root.snapshotMode
        onTriggered: root.now = Date.now()
    }
}
