import QtQuick
import QtQuick.Layouts
import Kovs

// One step of a run and why it ran on its model: "Step N", the model and its tier, the reason, and for
// a retried step the escalation and the first attempt's model.
ColumnLayout {
    id: root

    // A map of a step row: title, modelName, tierLabel, reason, escalation, accessibilityLabel.
    required property var step

    spacing: Theme.spacingHair
    Accessible.role: Accessible.StaticText
    Accessible.name: step.accessibilityLabel

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        Text {
            text: root.step.title
            color: Theme.text
            font.pointSize: Theme.calloutSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }

        Text {
            Layout.fillWidth: true
            text: root.step.modelName
            color: Theme.text
            font.family: Theme.monoFamily
            font.pointSize: Theme.calloutSize
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Text {
            text: root.step.tierLabel
            color: Theme.muted
            font.pointSize: Theme.captionSize
            textFormat: Text.PlainText
        }
    }

    Text {
        Layout.fillWidth: true
        text: root.step.reason
        color: Theme.muted
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Text {
        visible: root.step.escalation.length > 0
        Layout.fillWidth: true
        text: root.step.escalation
        color: Theme.emberText
        font.pointSize: Theme.footnoteSize
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
