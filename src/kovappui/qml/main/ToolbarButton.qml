import QtQuick
import QtQuick.Controls.Basic
import Kovs

// A symbol-only button of the main view's toolbar: the symbol in the muted colour, a soft inset fill while
// hovered or pressed, and its help text as a tooltip.
Button {
    id: control

    property string symbol
    property string help

    padding: 6
    hoverEnabled: true
    Accessible.name: control.text

    contentItem: Icon {
        name: control.symbol
        size: 18
        color: control.down || control.hovered ? Theme.text : Theme.muted
    }

    background: Rectangle {
        implicitWidth: 30
        implicitHeight: 30
        radius: Theme.controlRadius
        color: control.down || control.hovered || control.checked ? Theme.inset : "transparent"

        FocusRing {
            visible: control.visualFocus
        }
    }

    ToolTip {
        id: tip

        visible: control.hovered && control.help.length > 0
        delay: 600
        text: control.help

        contentItem: Text {
            text: tip.text
            color: Theme.text
            font.pointSize: Theme.footnoteSize
            textFormat: Text.PlainText
        }

        background: Rectangle {
            radius: 6
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline
        }
    }
}
