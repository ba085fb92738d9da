import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A row that takes a click anywhere in it, blank space included: plain, with no fill of its own but a
// faint one while pressed, and its focus ring inside its edge (a row fills its list). The content is its
// `contentItem`.
Button {
    id: control

    padding: 0
    hoverEnabled: true
    // Return and Enter press a focused row, as Space does.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        radius: Theme.smallRadius
        color: control.down ? Theme.inset : "transparent"

        FocusRing {
            baseRadius: Theme.smallRadius
            inside: true
            visible: control.visualFocus
        }
    }
}
