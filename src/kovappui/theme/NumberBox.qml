import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A number to type or step (a day, an hour): the style's spin box with the theme's focus ring, shown while
// the box has the keys, in place of the desktop's blue frame the style draws. The style's step buttons take
// the palette's colours, which follow the theme here: the desktop's palette is light whatever the appearance.
SpinBox {
    id: control

    palette.base: Theme.inset
    palette.button: Theme.hairline
    palette.buttonText: Theme.text
    palette.text: Theme.text
    palette.mid: Theme.muted

    contentItem: TextInput {
        z: 2
        text: control.displayText
        font: control.font
        color: Theme.text
        selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
        selectedTextColor: Theme.text
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: control.inputMethodHints
    }

    background: Rectangle {
        implicitWidth: 140
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        FocusRing {
            visible: control.activeFocus
        }
    }
}
