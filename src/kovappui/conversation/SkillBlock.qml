import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// The skill a reply used, when its work log does not name it.
RowLayout {
    id: root

    required property bool shown
    required property string marker

    visible: root.shown
    spacing: Theme.spacingTight

    Icon {
        name: "wand.and.stars"
        size: Theme.iconSmall
        color: Theme.muted
    }

    CaptionText {
        text: root.marker
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        wrapMode: Text.NoWrap
    }
}
