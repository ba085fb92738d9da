import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// One control of a routine's panel: a symbol and a word, in the alert colour when it ends or removes
// something.
Button {
    id: control

    property string symbol
    property string help
    property bool destructive: false

    leftPadding: Theme.spacingCompact
    rightPadding: Theme.spacingCompact
    topPadding: Theme.spacingTight
    bottomPadding: Theme.spacingTight
    font.pointSize: Theme.calloutSize
    hoverEnabled: true
    Accessible.name: text
    Accessible.description: help

    // Return and Enter press a focused button, as Space does.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingTight
        opacity: control.enabled ? (control.down ? Theme.pressedOpacity : 1) : Theme.disabledOpacity

        Icon {
            name: control.symbol
            size: Theme.iconMedium
            color: control.destructive ? Theme.alert : Theme.emberText
        }

        BodyText {
            text: control.text
            font: control.font
            color: control.destructive ? Theme.alert : Theme.emberText
            wrapMode: Text.NoWrap
        }
    }

    background: Rectangle {
        radius: Theme.smallRadius
        color: control.hovered && control.enabled ? Theme.inset : "transparent"

        FocusRing {
            baseRadius: Theme.smallRadius
            visible: control.visualFocus
        }
    }

    ToolTip.visible: help.length > 0 && hovered
    ToolTip.delay: Theme.tooltipDelay
    ToolTip.text: help
}
