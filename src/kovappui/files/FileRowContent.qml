import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One file as a row: its type's symbol, its name, and the line of type, size and state under it.
RowLayout {
    id: root

    required property string name
    required property string detail
    required property bool detailIsAlert
    required property string symbol

    spacing: Theme.spacingSmall
    Accessible.role: Accessible.StaticText
    Accessible.name: name + ", " + detail

    Item {
        Layout.preferredWidth: Theme.rowIconFrame
        Layout.preferredHeight: Theme.rowIconFrame

        Icon {
            anchors.centerIn: parent
            name: root.symbol
            size: Theme.iconLarge
            color: Theme.muted
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingHair / 2

        BodyText {
            Layout.fillWidth: true
            text: root.name
            font.weight: Font.DemiBold
            maximumLineCount: 1
            elide: Text.ElideMiddle
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.detail
            color: root.detailIsAlert ? Theme.alert : Theme.muted
            font.pointSize: Theme.captionSize
            maximumLineCount: 1
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
    }
}
