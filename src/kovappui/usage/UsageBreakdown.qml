import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Usage

// One ranked breakdown of the month: its title, then per row the title and amount, a bar of its share and
// the detail when it has one. Left out while it lists nothing.
ColumnLayout {
    id: root

    required property string title
    required property UsageRowListModel rows

    visible: rows.count > 0
    spacing: Theme.spacingSmall

    HeadingText {
        Layout.fillWidth: true
        text: root.title
    }

    Repeater {
        model: root.rows

        ColumnLayout {
            id: entry

            required property string title
            required property string detail
            required property string amount
            required property real share

            Layout.fillWidth: true
            spacing: Theme.spacingNudge
            Accessible.role: Accessible.StaticText
            Accessible.name: title + ", " + amount + (detail.length > 0 ? ", " + detail : "")

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                BodyText {
                    Layout.fillWidth: true
                    text: entry.title
                    font.pointSize: Theme.calloutSize
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }

                BodyText {
                    text: entry.amount
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.calloutSize
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }
            }

            ThinBar {
                Layout.fillWidth: true
                fraction: entry.share
                barStyle: BarStyle.Done
            }

            CaptionText {
                Layout.fillWidth: true
                visible: entry.detail.length > 0
                text: entry.detail
                font.pointSize: Theme.captionSize
                Accessible.ignored: true
            }
        }
    }
}
