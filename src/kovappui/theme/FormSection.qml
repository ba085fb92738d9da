import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One section of a form: an optional header note, the content on a card, an optional footer note.
// The card's fill comes from the form around it: `Theme.surface` on the canvas, `Theme.canvas` in a panel.
ColumnLayout {
    id: root

    property string header
    property string footer
    property color cardFill: Theme.canvas
    default property alias content: body.data

    spacing: Theme.sectionSpacing

    CaptionText {
        visible: root.header.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.noteIndent
        text: root.header
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        Layout.fillWidth: true
        implicitWidth: body.implicitWidth + 2 * Theme.cardPadding
        implicitHeight: body.implicitHeight + 2 * Theme.cardPadding
        radius: Theme.cardRadius
        color: root.cardFill
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        ColumnLayout {
            id: body

            anchors.fill: parent
            anchors.margins: Theme.cardPadding
            spacing: Theme.cardRowSpacing
        }
    }

    CaptionText {
        visible: root.footer.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.noteIndent
        text: root.footer
        wrapMode: Text.WordWrap
    }
}
