import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One of the two choices of the model section: its mark, title, explanation and an optional extra line.
TapRow {
    id: root

    property bool selected: false
    property string title
    property string detail
    property string extra

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: title + ". " + detail + (extra.length > 0 ? ". " + extra : "")

    contentItem: RowLayout {
        spacing: Theme.cardRowSpacing

        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Theme.spacingHair / 2
            name: root.selected ? "largecircle.fill.circle" : "circle"
            size: Theme.iconLarge
            color: root.selected ? Theme.emberText : Theme.muted
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHair / 2

            BodyText {
                Layout.fillWidth: true
                text: root.title
                font.weight: Font.Medium
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                text: root.detail
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                visible: root.extra.length > 0
                text: root.extra
                Accessible.ignored: true
            }
        }
    }
}
