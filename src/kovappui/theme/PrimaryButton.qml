import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// The prominent button of forms and panels: white label on the ember fill, which dims when disabled.
Button {
    id: control

    // The fill: the accent, or the alert colour for an action that destroys something.
    property color tint: Theme.ember

    leftPadding: Theme.primaryPaddingH
    rightPadding: Theme.primaryPaddingH
    topPadding: Theme.primaryPaddingV
    bottomPadding: Theme.primaryPaddingV
    font.pointSize: Theme.calloutSize
    font.weight: Font.DemiBold

    // Return and Enter press a focused button, as Space does.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.onEmber
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.controlRadius
            color: control.tint
            opacity: !control.enabled ? Theme.disabledOpacity : control.down ? Theme.pressedOpacity : 1
        }

        FocusRing {
            visible: control.visualFocus
        }
    }
}
