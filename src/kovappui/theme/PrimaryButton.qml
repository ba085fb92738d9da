import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// The prominent button of forms and panels: white label on the ember fill. Disabled, a muted label on the
// hairline fill: the accent dimmed under a white label still read as enabled, above all on the dark surface.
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
    // Its name is its text at all times: Qt names a button after its text only while its accessibility runs.
    Accessible.name: control.text

    // Return and Enter press a focused button, as Space does.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? Theme.onEmber : Theme.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.controlRadius
            color: control.enabled ? control.tint : Theme.hairline
            opacity: control.down ? Theme.pressedOpacity : 1
        }

        FocusRing {
            visible: control.visualFocus
        }
    }
}
