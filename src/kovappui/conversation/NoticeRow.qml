import QtQuick
import Kovs.Theme

// One line of the conversation's notices: a symbol, the text (wrapping) and, at the trailing end, its
// controls. Laid out by hand: wrapping text in a row layout keeps the height of its first, narrow layout.
Item {
    id: root

    property string symbol
    property string text
    property color color: Theme.muted
    property color symbolColor: color
    property bool monospaced: false
    // 0: no limit.
    property int maximumLineCount: 0
    // A spinner in the symbol's place.
    property bool busy: false
    default property alias trailing: trailingRow.data

    readonly property real lead: mark.visible || spinner.visible ? Theme.iconSmall + Theme.spacingSmall : 0
    readonly property real tail: trailingRow.implicitWidth > 0 ? trailingRow.implicitWidth + Theme.spacingSmall : 0

    implicitWidth: lead + label.implicitWidth + tail
    implicitHeight: Math.max(label.implicitHeight, trailingRow.implicitHeight, Theme.iconSmall)

    // The family of ordinary text, for text that is not monospaced.
    BodyText {
        id: plain

        visible: false
    }

    Icon {
        id: mark

        anchors.verticalCenter: parent.verticalCenter
        visible: root.symbol.length > 0 && !root.busy
        name: root.symbol
        size: Theme.iconSmall
        color: root.symbolColor
    }

    Spinner {
        id: spinner

        anchors.verticalCenter: parent.verticalCenter
        visible: root.busy
        size: Theme.iconSmall
    }

    CaptionText {
        id: label

        x: root.lead
        width: Math.max(0, root.width - root.lead - root.tail)
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: root.color
        font.family: root.monospaced ? Theme.monoFamily : plain.font.family
        maximumLineCount: root.maximumLineCount > 0 ? root.maximumLineCount : 1000000
        elide: root.maximumLineCount > 0 ? Text.ElideRight : Text.ElideNone
        Accessible.ignored: true
    }

    Row {
        id: trailingRow

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingSmall
    }
}
