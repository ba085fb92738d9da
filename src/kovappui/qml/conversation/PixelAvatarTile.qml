import QtQuick
import Kovs

// A Kov's pixel avatar: a mirrored 5 by 5 pattern of the seed on its background colour, in a rounded
// square. Decorative.
Rectangle {
    id: root

    property string seed
    property real size: 20

    readonly property var avatar: TranscriptFurniture.avatar(seed)
    readonly property real cell: size / 6

    implicitWidth: size
    implicitHeight: size
    radius: size * 0.28
    clip: true
    color: Theme.avatarColor(avatar.background)
    Accessible.ignored: true

    Grid {
        anchors.centerIn: parent
        columns: 5
        spacing: 0

        Repeater {
            model: root.avatar.cells

            delegate: Item {
                required property bool modelData

                width: root.cell
                height: root.cell

                Rectangle {
                    anchors.centerIn: parent
                    visible: parent.modelData
                    width: root.cell * 0.9
                    height: root.cell * 0.9
                    color: Theme.avatarColor(root.avatar.foreground)
                }
            }
        }
    }
}
