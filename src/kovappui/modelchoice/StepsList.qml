import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.ModelChoice

// The model steps of one reply: for each its title and tier, its model, why that model ran, and the
// escalation note when the step was retried on a stronger model.
ColumnLayout {
    id: root

    required property StepListModel rows

    spacing: Theme.spacing

    Repeater {
        model: root.rows

        ColumnLayout {
            id: step

            required property string title
            required property string modelName
            required property string tierLabel
            required property string reason
            required property string escalationLabel
            required property string escalationDetail
            required property string accessibilityLabel

            Layout.fillWidth: true
            spacing: Theme.spacingHair
            Accessible.role: Accessible.StaticText
            Accessible.name: accessibilityLabel

            RowLayout {
                spacing: Theme.spacingCompact

                CaptionText {
                    text: step.title
                    font.pointSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }

                Chip {
                    text: step.tierLabel
                    Accessible.ignored: true
                }
            }

            BodyText {
                Layout.fillWidth: true
                text: step.modelName
                font.pointSize: Theme.calloutSize
                font.weight: Font.Medium
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                text: step.reason
                Accessible.ignored: true
            }

            Notice {
                Layout.fillWidth: true
                visible: step.escalationLabel.length > 0
                symbol: "arrow.up.forward.circle.fill"
                text: step.escalationLabel
                color: Theme.emberText
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                visible: step.escalationDetail.length > 0
                text: step.escalationDetail
                font.pointSize: Theme.captionSize
                Accessible.ignored: true
            }
        }
    }
}
