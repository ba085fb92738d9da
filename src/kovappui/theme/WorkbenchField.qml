import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// The text field of every form: a plain field on the inset fill with a hairline edge.
TextField {
    id: control

    // What was typed is wrong: the edge says so (the sentence that explains it is the form's).
    property bool invalid: false

    leftPadding: Theme.fieldPaddingH
    rightPadding: Theme.fieldPaddingH
    topPadding: Theme.fieldPaddingV
    bottomPadding: Theme.fieldPaddingV
    font.pointSize: Theme.bodySize
    color: Theme.text
    placeholderTextColor: Theme.muted
    selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
    selectedTextColor: Theme.text
    verticalAlignment: TextInput.AlignVCenter
    // Dimmed less than a disabled button so the field's edge stays visible.
    opacity: enabled ? 1 : 0.6

    background: Rectangle {
        implicitWidth: 220
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: control.invalid ? Theme.alert : Theme.hairline

        FocusRing {
            visible: control.activeFocus
        }
    }
}
