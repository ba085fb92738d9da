import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A combo box with the theme's chevron. The style's own indicator is an image that Qt 6.4 makes late, when
// the box completes, and never frees: a leak for every box made.
ComboBox {
    id: control

    indicator: Icon {
        x: control.mirrored ? Theme.fieldPaddingH : control.width - width - Theme.fieldPaddingH
        y: control.topPadding + (control.availableHeight - height) / 2
        name: "chevron.down"
        size: Theme.iconSmall
        color: control.palette.dark
        opacity: control.enabled ? 1 : Theme.disabledOpacity
    }
}
