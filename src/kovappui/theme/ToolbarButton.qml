import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A symbol-only button of the main view's toolbar: the symbol in the muted colour, a soft inset fill while
// hovered or pressed, and its help text as a tooltip (unless what the button opened is in the way).
Button {
    id: control

    property string symbol
    property string help
    property bool showsHelp: true

    padding: Theme.spacingCompact
    hoverEnabled: true
    Accessible.name: control.text

    // True while a click from the keyboard is handled: a menu the button opens then highlights its first entry.
    property bool clickedFromKeyboard: false

    function clickFromKeyboard(event) {
        event.accepted = true;
        if (event.isAutoRepeat)
            return;
        control.clickedFromKeyboard = true;
        control.clicked();
        control.clickedFromKeyboard = false;
    }

    // Return and Enter press a focused button, as Space does.
    Keys.onReturnPressed: event => control.clickFromKeyboard(event)
    Keys.onEnterPressed: event => control.clickFromKeyboard(event)
    Keys.onSpacePressed: event => control.clickFromKeyboard(event)

    contentItem: Icon {
        name: control.symbol
        size: Theme.iconLarge
        color: control.down || control.hovered ? Theme.text : Theme.muted
    }

    background: Rectangle {
        implicitWidth: Theme.toolButtonSize
        implicitHeight: Theme.toolButtonSize
        radius: Theme.controlRadius
        color: control.down || control.hovered || control.checked ? Theme.inset : "transparent"

        FocusRing {
            visible: control.visualFocus
        }
    }

    ToolTip {
        id: tip

        objectName: "toolTip"
        visible: control.showsHelp && control.hovered && control.help.length > 0
        delay: Theme.tooltipDelay
        text: control.help

        contentItem: CaptionText {
            text: tip.text
            color: Theme.text
            wrapMode: Text.NoWrap
        }

        background: Rectangle {
            radius: Theme.smallRadius
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline
        }
    }
}
