import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// One step of a work log: its state bullet, its text with the mentions coloured (selectable), and its
// detail when it has one. A row of the work log's steps model.
RowLayout {
    id: root

    required property string bullet
    required property string bulletTone
    required property var segments
    required property bool hasDetail
    required property string detail
    required property string accessibilityText

    spacing: Theme.spacingSmall
    Accessible.role: Accessible.StaticText
    Accessible.name: root.accessibilityText

    BodyText {
        Layout.preferredWidth: Theme.bulletWidth
        Layout.alignment: Qt.AlignTop
        horizontalAlignment: Text.AlignHCenter
        text: root.bullet
        color: Theme[root.bulletTone]
        font.family: Theme.monoFamily
        font.pointSize: Theme.calloutSize
        font.weight: Font.Bold
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }

    // The text and, below it, the detail, placed by hand: a layout keeps the height a line had before the
    // width it gives wraps the line, and the detail was drawn over the second line.
    Item {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        implicitHeight: line.height + (detailLine.visible ? 1 + detailLine.height : 0)

        TextEdit {
            id: line

            width: parent.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.RichText
            text: WorkLogRules.lineHtml(root.segments, Theme.text, Theme.emberText)
            wrapMode: TextEdit.Wrap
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
            y: line.height + 1
            width: parent.width
            text: root.detail
            font.family: Theme.monoFamily
            font.pointSize: Theme.captionSize
            maximumLineCount: 3
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
