import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A check box of the settings: a small rounded box that fills with the accent when checked, the label in
// the callout font beside it.
CheckBox {
    id: control

    // Return and Enter tick and untick it as Space does: a form's other controls all take them.
    function pressFromKeyboard() {
        control.toggle();
        control.toggled();
        control.clicked();
    }

    padding: 0
    spacing: Theme.spacingSmall
    font.pointSize: Theme.calloutSize
    // Its name is its label at all times: Qt names a box after its text only while its accessibility runs.
    Accessible.name: control.text
    Keys.onReturnPressed: control.pressFromKeyboard()
    Keys.onEnterPressed: control.pressFromKeyboard()

    indicator: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: Theme.iconMedium
        implicitHeight: Theme.iconMedium
        radius: Theme.spacingTight
        color: control.checked ? Theme.ember : Theme.surface
        border.width: control.checked ? 0 : Theme.lineWidth
        border.color: Theme.muted
        opacity: control.enabled ? (control.down ? Theme.pressedOpacity : 1) : Theme.disabledOpacity

        Icon {
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            size: 11
            color: Theme.onEmber
        }

        FocusRing {
            baseRadius: Theme.spacingTight
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: Theme.text
        opacity: control.enabled ? 1 : Theme.disabledOpacity
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
