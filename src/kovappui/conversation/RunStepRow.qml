import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One step of a run and why it ran on its model: "Step N", the model and its tier, the reason, and for
// a retried step the escalation and the first attempt's model.
ColumnLayout {
    id: root

    required property string title
    required property string modelName
    required property string tierLabel
    required property string reason
    // The escalation and the first attempt's model; empty for a step that was not retried.
    required property string escalation
    required property string accessibilityLabel

    spacing: Theme.spacingHair
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibilityLabel

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        BodyText {
            text: root.title
            font.pointSize: Theme.calloutSize
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
        }

        BodyText {
            Layout.fillWidth: true
            text: root.modelName
            font.family: Theme.monoFamily
            font.pointSize: Theme.calloutSize
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }

        CaptionText {
            text: root.tierLabel
            font.pointSize: Theme.captionSize
            wrapMode: Text.NoWrap
        }
    }

    CaptionText {
        Layout.fillWidth: true
        text: root.reason
    }

    CaptionText {
        visible: root.escalation.length > 0
        Layout.fillWidth: true
        text: root.escalation
        color: Theme.emberText
    }
}
