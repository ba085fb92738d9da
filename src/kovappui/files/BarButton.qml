import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// A borderless button of a panel's action bar: a symbol and a word in the ember text colour.
Button {
    id: control

    property string symbol
    property string help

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

        Icon {
            name: control.symbol
            size: Theme.iconMedium
            color: Theme.emberText
        }

        BodyText {
            text: control.text
            font: control.font
            color: Theme.emberText
            wrapMode: Text.NoWrap
        }
    }

    background: Rectangle {
        radius: Theme.smallRadius
        color: control.down || control.hovered ? Theme.inset : "transparent"

        FocusRing {
            baseRadius: Theme.smallRadius
            visible: control.visualFocus
        }
    }

    ToolTip.visible: help.length > 0 && hovered
    ToolTip.delay: Theme.tooltipDelay
    ToolTip.text: help
}
