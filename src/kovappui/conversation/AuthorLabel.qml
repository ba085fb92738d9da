import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// Who wrote a reply in a group conversation: avatar, name and, for the lead, a "lead" badge. Hidden from
// assistive technologies: the row's own label names the sender.
RowLayout {
    id: root

    // The author Kov's id: the avatar's seed.
    property string authorId
    property string name
    property bool isLead: false

    spacing: Theme.spacingCompact
    Accessible.ignored: true

    KovAvatarView {
        implicitWidth: Theme.avatarSmall
        implicitHeight: Theme.avatarSmall
        seed: root.authorId
    }

    // Its own width at most, so the badge follows it; a long name gives way and elides. Rounded up: a width a
    // fraction short of the text, as the layout gave it, elided a short name in some fonts.
    CaptionText {
        objectName: "authorName"
        text: root.name
        color: Theme.text
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        wrapMode: Text.NoWrap
    }

    Rectangle {
        objectName: "leadBadge"
        visible: root.isLead
        implicitWidth: badge.implicitWidth + 2 * Theme.badgePaddingH
        implicitHeight: badge.implicitHeight + 2 * Theme.badgePaddingV
        radius: height / 2
        color: "transparent"
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        CaptionText {
            id: badge

            anchors.centerIn: parent
            text: TranscriptFurniture.leadBadge
            font.family: Theme.monoFamily
            font.pointSize: Theme.captionSize * 0.92
            wrapMode: Text.NoWrap
        }
    }

    // The rest of the row stays empty: name and badge keep together at its start.
    Item {
        Layout.fillWidth: true
    }
}
