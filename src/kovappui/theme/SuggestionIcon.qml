import QtQuick
import Kovs.Theme

// The icon of a connection suggestion: its remote picture once loaded (https only, never in fixed scenes),
// over the letter tile that shows while it loads, when it fails, and for suggestions without one.
Item {
    id: root

    // An https address, or empty for a letter tile.
    property string remoteIcon
    property string letter
    property int paletteIndex: 0
    property real size: 32
    property bool snapshotMode: false

    readonly property real radius: 7

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.avatarColor(root.paletteIndex)
        opacity: picture.ready ? 0 : 1

        Behavior on opacity {
            enabled: !root.snapshotMode
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        // A plain Text: the letter is sized in pixels to the tile, which no point size of the type scale follows.
        Text {
            anchors.centerIn: parent
            text: root.letter
            color: Theme.onEmber
            font.pixelSize: Math.round(root.size * 0.5)
            font.weight: Font.Bold
            textFormat: Text.PlainText
        }
    }

    RemoteIcon {
        id: picture

        anchors.fill: parent
        radius: root.radius
        source: root.snapshotMode ? "" : root.remoteIcon
        opacity: ready ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }
    }
}
