import QtQuick
import Kovs.Theme
import Kovs.Conversation

// One step of a work log: its state bullet, its text with the mentions coloured (selectable), and its
// detail when it has one. A row of the work log's steps model.
//
// Placed by hand, not by layouts: a step's text wraps, and layouts nested in the card's kept the height a
// step had when it was first laid out narrow, a word to a line (a blank band under the steps once the card
// was laid out again); a layout also kept the height a line had before the width it gave wrapped it, and the
// detail was drawn over the second line.
Item {
    id: root

    required property string bullet
    required property string bulletTone
    required property var segments
    required property bool hasDetail
    required property string detail
    required property string accessibilityText

    implicitHeight: Math.max(mark.implicitHeight, line.height + (detailLine.visible ? 1 + detailLine.height : 0))
    Accessible.role: Accessible.StaticText
    Accessible.name: root.accessibilityText

    BodyText {
        id: mark

        width: Theme.bulletWidth
        horizontalAlignment: Text.AlignHCenter
        text: root.bullet
        color: Theme[root.bulletTone]
        font.family: Theme.monoFamily
        font.pointSize: Theme.calloutSize
        font.weight: Font.Bold
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }

    TextEdit {
        id: line

        x: Theme.bulletWidth + Theme.spacingSmall
        width: Math.max(0, root.width - line.x)
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        text: WorkLogRules.lineHtml(root.segments, Theme.text, Theme.emberText)
        // On one line until the step has a width of a few words: laid out at none, it wraps at every word.
        wrapMode: line.width >= 64 ? TextEdit.Wrap : TextEdit.NoWrap
        color: Theme.text
        selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
        selectedTextColor: Theme.text
        font.family: Theme.monoFamily
        font.pointSize: Theme.calloutSize
        Accessible.ignored: true
    }

    CaptionText {
        id: detailLine

        visible: root.hasDetail
        x: line.x
        y: line.height + 1
        width: line.width
        text: root.detail
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        maximumLineCount: 3
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
