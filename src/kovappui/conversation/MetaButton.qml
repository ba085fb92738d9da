import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A borderless action of a message's meta row: a word, or a symbol alone, in the muted caption type.
Button {
    id: control

    property string symbol
    property string hint
    property color tint: Theme.muted
    property bool monospaced: true

    leftPadding: Theme.spacingTight
    rightPadding: Theme.spacingTight
    topPadding: Theme.spacingHair
    bottomPadding: Theme.spacingHair
    font.pointSize: Theme.captionSize
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Accessible.name: text
    Accessible.description: hint

    contentItem: Row {
        Icon {
            visible: control.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: Theme.iconSmall
            color: control.tint
        }

        BodyText {
            visible: control.symbol.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font.family: control.monospaced ? Theme.monoFamily : control.font.family
            font.pointSize: control.font.pointSize
            color: control.tint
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
}
