import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A combo box in the form field's look: the inset fill inside a hairline edge, the theme's chevron and focus
// ring. The style's own indicator is an image that Qt 6.4 makes late, when the box completes, and never frees:
// a leak for every box made; the style's background marks the keys with the desktop's blue frame, where every
// other control of the app shows the ring. What the style still draws (the text, the list and its entries)
// takes the palette's colours, which follow the theme here: the desktop's palette is light whatever the
// appearance.
ComboBox {
    id: control

    palette.base: Theme.inset
    palette.button: Theme.inset
    palette.buttonText: Theme.text
    palette.text: Theme.text
    palette.window: Theme.surface
    palette.light: Theme.inset
    palette.midlight: Theme.hairline
    palette.mid: Theme.hairline
    palette.dark: Theme.muted
    palette.highlightedText: Theme.text
    // The list's rows take the popup's palette, not the box's: the desktop's light one drew the row the keys are
    // on near white under the theme's light text in dark. The row under the keys is the inset fill, a pressed
    // one the hairline's, as the theme's other lists show them.
    popup.palette.light: Theme.inset
    popup.palette.midlight: Theme.hairline
    popup.palette.highlight: Theme.ember
    popup.palette.text: Theme.text
    popup.palette.highlightedText: Theme.text

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 40
        radius: Theme.controlRadius
        color: control.down ? Theme.hairline : Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline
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
        color: Theme.muted
        opacity: control.enabled ? 1 : Theme.disabledOpacity
    }
}
