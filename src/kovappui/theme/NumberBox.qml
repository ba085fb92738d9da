import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A number to type or step (a day, an hour): the style's spin box with the theme's focus ring, shown while
// the box has the keys, in place of the desktop's blue frame the style draws.
SpinBox {
    id: control

    contentItem: TextInput {
        z: 2
        text: control.displayText
        font: control.font
        color: control.palette.text
        selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
        selectedTextColor: control.palette.text
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: control.inputMethodHints
    }

    background: Rectangle {
        implicitWidth: 140
        radius: Theme.controlRadius
        color: control.enabled ? control.palette.base : control.palette.button
        border.width: Theme.lineWidth
        border.color: control.palette.button

        FocusRing {
            visible: control.activeFocus
        }
    }
}
