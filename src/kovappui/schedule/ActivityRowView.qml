import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One item of the activity feed: the unread dot, the title (with a small spinner while its target is looked
// up), the kind, the Kov and how long ago, and the sentence that explains it. Service texts show as plain text.
RowLayout {
    id: root

    property string kindLabel
    property string title
    property string kovName
    property bool isUnread
    property string when
    property string explanation
    property bool isBusy

    spacing: Theme.spacingSmall

    Rectangle {
        objectName: "unreadDot"
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Theme.spacingTight
        implicitWidth: Theme.spacingSmall
        implicitHeight: Theme.spacingSmall
        radius: width / 2
        color: root.isUnread ? Theme.ember : "transparent"
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingHair

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTight

            BodyText {
                Layout.fillWidth: true
                text: root.title
                font.bold: true
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }

            Spinner {
                objectName: "rowSpinner"
                visible: root.isBusy
                size: Theme.iconSmall
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTight

            CaptionText {
                text: root.kindLabel
                font.bold: true
                color: Theme.text
                wrapMode: Text.NoWrap
            }

            CaptionText {
                visible: root.kovName.length > 0
                text: root.kovName
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }

            CaptionText {
                Layout.fillWidth: true
                text: root.when
                wrapMode: Text.NoWrap
            }
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.explanation
            font.pointSize: Theme.footnoteSize
        }
    }
}
