import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// One input of the chosen skill: its title, the control of its kind (a text field, or a picker of files or
// repositories), and its issue once the issues are revealed. Every change goes to the skill composer.
ColumnLayout {
    id: root

    property SkillPickerPresentation presentation
    property int inputIndex: -1
    // Re-read on every change of the composer; the row itself is kept while the user types.
    readonly property var input: presentation && presentation.revision >= 0 ? presentation.input(inputIndex) : ({})
    readonly property string control: input.control || "text"

    spacing: Theme.spacingHair

    CaptionText {
        Layout.fillWidth: true
        text: root.input.title || ""
        color: Theme.text
        font.pointSize: Theme.captionSize
        font.weight: Font.Bold
    }

    WorkbenchField {
        id: field

        visible: root.control === "text"
        Layout.fillWidth: true
        placeholderText: root.input.label || ""
        text: root.input.value || ""
        Accessible.name: root.input.label || ""
        onTextEdited: root.presentation.setValue(root.input.name, text)

        // On the form's inset fill a field stands out on the surface colour.
        background: Rectangle {
            implicitWidth: Theme.fieldWidth
            radius: Theme.controlRadius
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            FocusRing {
                visible: field.activeFocus
            }
        }
    }

    InputPicker {
        visible: root.control !== "text"
        Layout.fillWidth: true
        fill: Theme.surface
        model: root.input.options || []
        currentIndex: root.input.currentIndex || 0
        Accessible.name: root.input.label || ""
        onActivated: index => root.presentation.setValue(root.input.name, root.input.options[index].value)
    }

    CaptionText {
        visible: text.length > 0
        Layout.fillWidth: true
        text: root.input.issue || ""
        color: Theme.alert
        font.pointSize: Theme.captionSize
    }
}
