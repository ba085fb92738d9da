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

        Text {
            text: root.title
            color: Theme.text
            font.pointSize: Theme.calloutSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }

        Text {
            Layout.fillWidth: true
            text: root.modelName
            color: Theme.text
            font.family: Theme.monoFamily
            font.pointSize: Theme.calloutSize
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Text {
            text: root.tierLabel
            color: Theme.muted
            font.pointSize: Theme.captionSize
            textFormat: Text.PlainText
        }
    }

    Text {
        Layout.fillWidth: true
        text: root.reason
        color: Theme.muted
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Text {
        visible: root.escalation.length > 0
        Layout.fillWidth: true
        text: root.escalation
        color: Theme.emberText
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
