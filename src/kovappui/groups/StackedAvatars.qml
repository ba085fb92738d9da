pragma ComponentBehavior: Bound

import QtQuick
import Kovs.Theme

// A group's picture: its first members' avatars overlapping from the top right to the lower left, the
// first on top. The square keeps its size with no members. Hidden from assistive technologies.
Item {
    id: root

    property var seeds: []
    property real side: Theme.avatarSize
    property int maxShown: 3
    readonly property var shown: root.seeds.slice(0, Math.max(0, root.maxShown))
    readonly property real avatarSide: root.side * 0.58
    readonly property real step: root.shown.length < 2 ? 0 : (root.side - root.avatarSide) / (root.shown.length - 1)

    implicitWidth: root.side
    implicitHeight: root.side
    Accessible.ignored: true

    Repeater {
        model: root.shown.length

        Rectangle {
            id: avatar

            required property int index

            // Drawn last to first, so the first lies on top.
            z: root.shown.length - index
            x: root.step * (root.shown.length - 1 - index)
            y: root.step * index
            width: root.avatarSide
            height: root.avatarSide
            radius: root.avatarSide * 0.28
            color: "transparent"
            border.width: Theme.avatarRing
            border.color: Theme.canvas

            KovAvatarView {
                anchors.fill: parent
                anchors.margins: Theme.avatarRing
                seed: root.shown[avatar.index]
            }
        }
    }
}
