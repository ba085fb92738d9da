import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A button that deletes or removes something: the alert colour on a clear fill with a hairline edge.
Button {
    id: control

    leftPadding: Theme.secondaryPaddingH
    rightPadding: Theme.secondaryPaddingH
    topPadding: Theme.secondaryPaddingV
    bottomPadding: Theme.secondaryPaddingV
    font.pointSize: Theme.calloutSize
    Accessible.name: text

    // Return and Enter press a focused button, as Space does.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.alert
        opacity: control.enabled ? 1 : Theme.disabledOpacity
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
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
