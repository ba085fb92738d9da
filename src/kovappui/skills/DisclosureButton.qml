import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// A fold's title: a chevron that points down while open. Space or Return toggles it from the keyboard.
Button {
    id: control

    property bool open: false

    flat: true
    padding: Theme.spacingCompact
    hoverEnabled: true
    Accessible.name: control.text
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingSmall

        Icon {
            name: control.open ? "chevron.down" : "chevron.right"
            size: Theme.iconSmall
            color: Theme.muted
        }

        BodyText {
            text: control.text
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: Theme.controlRadius
        color: control.hovered ? Theme.inset : "transparent"

        FocusRing {
            visible: control.visualFocus
        }
    }
}
