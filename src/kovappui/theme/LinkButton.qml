import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A borderless button of the conversation's notices: its word in the ember text colour.
AbstractButton {
    id: control

    property real pointSize: Theme.footnoteSize

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: Theme.spacingHair
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: CaptionText {
        text: control.text
        color: Theme.emberText
        opacity: control.enabled ? (control.down ? Theme.pressedOpacity : 1) : Theme.disabledOpacity
        font.pointSize: control.pointSize
        wrapMode: Text.NoWrap
    }

    background: Item {
        FocusRing {
            baseRadius: Theme.smallRadius
            visible: control.visualFocus
        }
    }
}
