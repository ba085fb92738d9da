import QtQuick
import QtQuick.Controls.Basic
import Kovs.Theme

// A pop-up choice of one value among texts, in the form field's look. `model` is a list of maps with
// `text` and `value`.
ComboBox {
    id: control

    // The field's fill: the inset colour on a card, the surface colour inside an inset box.
    property color fill: Theme.inset

    textRole: "text"
    valueRole: "value"
    leftPadding: Theme.fieldPaddingH
    rightPadding: Theme.fieldPaddingH + Theme.iconSmall + Theme.spacingCompact
    topPadding: Theme.fieldPaddingV
    bottomPadding: Theme.fieldPaddingV
    font.pointSize: Theme.bodySize

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: control.currentIndex > 0 ? Theme.text : Theme.muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    indicator: Icon {
        x: control.width - width - Theme.fieldPaddingH
        y: (control.height - height) / 2
        name: "chevron.down"
        size: Theme.iconSmall
        color: Theme.muted
    }

    background: Rectangle {
        implicitWidth: Theme.fieldWidth
        radius: Theme.controlRadius
        color: control.fill
        border.width: Theme.lineWidth
        border.color: Theme.hairline

        FocusRing {
            visible: control.visualFocus
        }
    }

    delegate: ItemDelegate {
        id: entry

        required property var modelData
        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData.text
        highlighted: ListView.isCurrentItem
        font.pointSize: Theme.bodySize

        contentItem: Text {
            text: entry.text
            font: entry.font
            color: Theme.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }

        background: Rectangle {
            radius: Theme.smallRadius
            color: entry.highlighted ? Theme.inset : "transparent"
        }
    }

    popup.padding: Theme.menuPadding
    popup.background: Rectangle {
        radius: Theme.controlRadius
        color: Theme.surface
        border.width: Theme.lineWidth
        border.color: Theme.hairline
    }
}
