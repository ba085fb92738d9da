import QtQuick
import Kovs.Theme

// One half of the month switch: its word centred, on the surface colour with a hairline edge while it is
// the month on show.
TapRow {
    id: root

    property bool selected: false

    topPadding: Theme.segmentPaddingV
    bottomPadding: Theme.segmentPaddingV
    Accessible.role: Accessible.PageTab
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: text

    background: Rectangle {
        radius: Theme.smallRadius
        color: root.selected ? Theme.surface : "transparent"
        border.width: Theme.lineWidth
        border.color: root.selected ? Theme.hairline : "transparent"

        FocusRing {
            baseRadius: Theme.smallRadius
            visible: root.visualFocus
        }
    }

    contentItem: BodyText {
        text: root.text
        font.pointSize: Theme.calloutSize
        font.weight: root.selected ? Font.DemiBold : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
    }
}
