import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme

// One task a reply handed to another Kov: how it stands (symbol, status, bar), what it was asked to do and
// why it stopped, if it did. Pressing it opens the task. A row of a delegation block's cards.
AbstractButton {
    id: root

    required property string taskId
    required property string recipientName
    required property string statusText
    required property string objective
    required property bool hasDetail
    required property string detail
    required property string symbol
    required property string tone
    required property real barFraction
    required property int barStyle
    required property bool isFailure
    required property string accessibilityText
    property string hint

    padding: Theme.spacingSmall
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibilityText
    Accessible.description: root.hint
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingSmall

        Icon {
            Layout.alignment: Qt.AlignTop
            name: root.symbol
            size: Theme.iconMedium
            color: Theme[root.tone]
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: Theme.spacingHair

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingCompact

                BodyText {
                    text: root.recipientName
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                }

                BodyText {
                    Layout.fillWidth: true
                    text: root.statusText
                    color: Theme[root.tone]
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.captionSize
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
            }

            BodyText {
                visible: root.objective.length > 0
                Layout.fillWidth: true
                text: root.objective
                font.pointSize: Theme.captionSize
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            CaptionText {
                visible: root.hasDetail
                Layout.fillWidth: true
                text: root.detail
                font.pointSize: Theme.captionSize
            }

            ThinBar {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingNudge
                implicitHeight: Theme.barThickness
                fraction: root.barFraction
                barStyle: root.barStyle
            }
        }

        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron.right"
            size: Theme.iconXSmall
            color: Theme.muted
        }
    }

    background: Rectangle {
        radius: Theme.cardRadius
        color: root.down ? Theme.inset : Theme.surface
        border.width: Theme.lineWidth
        border.color: root.isFailure ? Theme.alert : Theme.hairline

        FocusRing {
            visible: root.visualFocus
        }
    }
}
