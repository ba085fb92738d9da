import QtQuick
import Kovs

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

    Canvas {
        id: canvas

        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        onPaint: {
            const context = getContext("2d");
            const line = Math.max(1.5, root.size / 8);
            const radius = (Math.min(width, height) - line) / 2;
            context.reset();
            context.lineWidth = line;
            context.lineCap = "round";
            context.strokeStyle = Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25);
            context.beginPath();
            context.arc(width / 2, height / 2, radius, 0, 2 * Math.PI);
            context.stroke();
            context.strokeStyle = root.color;
            context.beginPath();
            context.arc(width / 2, height / 2, radius, -Math.PI / 2, 0);
            context.stroke();
        }

        Connections {
            target: root

            function onColorChanged() {
                canvas.requestPaint();
            }
        }

        RotationAnimator on rotation {
            running: root.running
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
