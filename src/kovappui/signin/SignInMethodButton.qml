import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// The look of the sign-in method buttons, on the sign-in screen and in the sign-in methods settings: as
// wide as the space allows, 44 tall, the label semibold on the surface fill with a hairline edge, inset
// while pressed.
Button {
    id: control

    Layout.fillWidth: true
    implicitHeight: Math.max(Theme.methodButtonHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Theme.primaryPaddingH
    rightPadding: Theme.primaryPaddingH
    font.pointSize: Theme.bodySize
    font.weight: Font.DemiBold
    // Return and Enter press a focused button, as Space does; the screen has no default button.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.text
        opacity: control.enabled ? 1 : Theme.disabledOpacity
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Rectangle {
        implicitWidth: Theme.methodButtonWidth
        implicitHeight: Theme.methodButtonHeight
        radius: Theme.controlRadius
        color: control.down ? Theme.inset : Theme.surface
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        FocusRing {
            visible: control.visualFocus
        }
    }
}
