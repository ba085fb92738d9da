import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One routine of a Kov's list: its name and status, its schedule in words with its zone, and the status
// sentence. The whole row is one control read as one text.
TapRow {
    id: row

    required property string name
    required property string statusTitle
    required property bool isPaused
    required property string scheduleLine
    required property string detail
    required property string accessible

    Accessible.name: row.accessible

    contentItem: ColumnLayout {
        spacing: Theme.spacingHair

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            HeadingText {
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: row.name
            }

            CaptionText {
                font.family: Theme.monoFamily
                color: row.isPaused ? Theme.emberText : Theme.pass
                text: row.statusTitle
            }

            Icon {
                name: "chevron.right"
                size: Theme.iconSmall
                color: Theme.muted
                visible: row.enabled
            }
        }

        CaptionText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pointSize: Theme.footnoteSize
            text: row.scheduleLine
        }

        CaptionText {
            Layout.fillWidth: true
            visible: row.detail.length > 0
            wrapMode: Text.Wrap
            text: row.detail
        }
    }
}
