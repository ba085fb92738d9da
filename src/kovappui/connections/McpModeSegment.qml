import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// One segment of a tool's mode picker: the accent fill marks the mode the tool has.
Button {
    id: control

    checkable: false
    leftPadding: Theme.secondaryPaddingH
    rightPadding: Theme.secondaryPaddingH
    topPadding: Theme.spacingTight
    bottomPadding: Theme.spacingTight
    font.pointSize: Theme.captionSize
    font.weight: control.checked ? Font.DemiBold : Font.Normal
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: control.checked

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.checked ? Theme.onEmber : Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    background: Rectangle {
        radius: Theme.smallRadius
        color: control.checked ? Theme.ember : "transparent"

        FocusRing {
            visible: control.visualFocus
        }
    }
}
