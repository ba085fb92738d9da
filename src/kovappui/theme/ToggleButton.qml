import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A button that stays pressed while it is on (a weekday of a routine): the ember fill while checked, a
// hairline edge while not, and the theme's focus ring. Return and Enter toggle it as Space does.
Button {
    id: control

    checkable: true
    leftPadding: Theme.spacingSmall
    rightPadding: Theme.spacingSmall
    topPadding: Theme.secondaryPaddingV
    bottomPadding: Theme.secondaryPaddingV
    font.pointSize: Theme.calloutSize
    // Its name is its text at all times: Qt names a button after its text only while its accessibility runs.
    Accessible.name: control.text

    Keys.onReturnPressed: {
        control.toggle();
        control.toggled();
        control.clicked();
    }
    Keys.onEnterPressed: {
        control.toggle();
        control.toggled();
        control.clicked();
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.checked ? Theme.onEmber : Theme.text
        opacity: control.enabled ? 1 : Theme.disabledOpacity
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Rectangle {
        radius: Theme.controlRadius
        color: control.checked ? Theme.ember : control.down ? Theme.inset : "transparent"
        border.width: control.checked ? 0 : Theme.lineWidth
        border.color: Theme.hairline

        FocusRing {
            visible: control.visualFocus
        }
    }
}
