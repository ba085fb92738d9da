import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// A full-width rule with "New" in its middle, above the first reply that arrived while the user was away.
RowLayout {
    id: root

    implicitWidth: Theme.dividerWidth
    spacing: Theme.spacingSmall
    Accessible.role: Accessible.Separator
    Accessible.name: TranscriptFurniture.newMessages

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingHair
        Layout.bottomMargin: Theme.spacingHair
        implicitHeight: Theme.lineWidth
        color: Theme.hairline
    }

    CaptionText {
        text: TranscriptFurniture.newWord
        color: Theme.emberText
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: Theme.lineWidth
        color: Theme.hairline
    }
}
