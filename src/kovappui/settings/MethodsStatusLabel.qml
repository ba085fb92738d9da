import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// A sentence under the sign-in methods list with its symbol: the failure in the alert colour, the
// confirmation in the pass colour. Wraps onto as many lines as it needs.
RowLayout {
    id: root

    required property string symbol
    required property string text
    required property color tint

    spacing: Theme.spacingCompact

    Icon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Theme.spacingLine
        name: root.symbol
        size: Theme.iconSmall
        color: root.tint
    }

    CaptionText {
        Layout.fillWidth: true
        text: root.text
        color: root.tint
    }
}
