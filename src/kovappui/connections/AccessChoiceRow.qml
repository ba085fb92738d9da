import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One choice of an access setting, drawn as a radio row: its mark, its title and the sentence that says
// what it allows. The whole row takes the click.
TapRow {
    id: root

    property bool selected: false
    property string title
    property string detail

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: detail.length > 0 ? title + ". " + detail : title

    contentItem: RowLayout {
        spacing: Theme.cardRowSpacing

        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Theme.spacingHair / 2
            name: root.selected ? "largecircle.fill.circle" : "circle"
            size: Theme.iconLarge
            color: root.selected ? Theme.emberText : Theme.muted
            opacity: root.enabled ? 1 : Theme.disabledOpacity
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHair / 2

            BodyText {
                Layout.fillWidth: true
                text: root.title
                font.weight: Font.Medium
                opacity: root.enabled ? 1 : Theme.disabledOpacity
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                visible: root.detail.length > 0
                text: root.detail
                wrapMode: Text.WordWrap
                Accessible.ignored: true
            }
        }
    }
}
