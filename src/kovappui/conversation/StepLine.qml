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
        Layout.preferredWidth: 12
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

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 1

        TextEdit {
            Layout.fillWidth: true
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
            visible: root.hasDetail
            Layout.fillWidth: true
            text: root.detail
            font.family: Theme.monoFamily
            font.pointSize: Theme.captionSize
            maximumLineCount: 3
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
