import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A row that takes a click anywhere in it, blank space included: plain, with no fill of its own but a
// faint one while pressed, and its focus ring around it, clear of its text, which reaches its edge. A row as
// wide as the list that clips it (a list's delegate, with padding of its own) says so, and draws the ring
// inside its edge. The content is its `contentItem`.
Button {
    id: control

    property bool fillsList: false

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
            inside: control.fillsList
            visible: control.visualFocus
        }
    }
}
