import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A combo box with the theme's chevron and focus ring. The style's own indicator is an image that Qt 6.4
// makes late, when the box completes, and never frees: a leak for every box made; the style's background
// marks the keys with the desktop's blue frame, where every other control of the app shows the ring.
ComboBox {
    id: control

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 40
        radius: Theme.controlRadius
        color: control.down ? control.palette.mid : control.palette.button
        visible: !control.flat || control.down

        FocusRing {
            visible: control.visualFocus
        }
    }

    indicator: Icon {
        x: control.mirrored ? Theme.fieldPaddingH : control.width - width - Theme.fieldPaddingH
        y: control.topPadding + (control.availableHeight - height) / 2
        name: "chevron.down"
        size: Theme.iconSmall
        color: control.palette.dark
        opacity: control.enabled ? 1 : Theme.disabledOpacity
    }
}
