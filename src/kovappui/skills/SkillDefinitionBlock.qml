import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One labelled block of a skill definition: the title in bold caption, the stored text selectable below.
ColumnLayout {
    id: root

    property string title
    property string text

    spacing: Theme.spacingHair

    CaptionText {
        Layout.fillWidth: true
        font.bold: true
        text: root.title
    }

    TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        color: Theme.text
        font.pointSize: Theme.calloutSize
        text: root.text
    }
}
