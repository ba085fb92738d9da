import QtQuick
import Kovs.Theme

// The theme's sign of work in progress: a quarter arc turning on a faint ring, drawn at any size (the
// Basic style's busy indicator draws nothing at the small sizes the screens use). Decorative: the text
// beside it says what is going on.
Item {
    id: root

    property real size: 16
    property color color: Theme.muted
    property bool running: visible

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    // Drawn as two painted icons, not a Canvas: a Canvas's small image goes into Qt Quick's shared texture
    // atlas, which a software renderer then holds whole (8 MB) from the first "Loading" on, and the
    // Canvas's script context is made before the first frame. The stroke is an eighth of the size.
    SvgIcon {
        anchors.fill: parent
        source: Qt.resolvedUrl("icons/spinner-ring.svg")
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25)
    }

    SvgIcon {
        anchors.fill: parent
        source: Qt.resolvedUrl("icons/spinner-arc.svg")
        color: root.color

        RotationAnimator on rotation {
            running: root.running
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
