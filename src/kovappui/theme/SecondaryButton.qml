import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// The plain button of forms and footers: text on a clear fill with a hairline edge, inset while pressed.
Button {
    id: control

    leftPadding: Theme.secondaryPaddingH
    rightPadding: Theme.secondaryPaddingH
    topPadding: Theme.secondaryPaddingV
    bottomPadding: Theme.secondaryPaddingV
    font.pointSize: Theme.calloutSize
    // Its name is its text at all times: Qt names a button after its text only while its accessibility runs.
    Accessible.name: control.text

    // Return and Enter press a focused button, as Space does.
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
        radius: Theme.controlRadius
        color: control.down ? Theme.inset : "transparent"
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        FocusRing {
            visible: control.visualFocus
        }
    }
}
