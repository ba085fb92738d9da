import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// One input of the chosen skill: its title, the control of its kind (a text field, or a picker of files or
// repositories), and its issue once the issues are revealed. Every change goes to the skill composer.
ColumnLayout {
    id: root

    property SkillPickerPresentation presentation
    // The roles of the input's row (SkillInputListModel); the row is kept while the user types.
    required property string name
    required property string title
    required property string label
    required property string control
    required property string value
    required property var options
    required property int currentIndex
    required property string issue

    spacing: Theme.spacingHair

    CaptionText {
        Layout.fillWidth: true
        text: root.title
        color: Theme.text
        font.pointSize: Theme.captionSize
        font.weight: Font.Bold
    }

    WorkbenchField {
        id: field

        visible: root.control === "text"
        Layout.fillWidth: true
        placeholderText: root.label
        text: root.value
        Accessible.name: root.label
        onTextEdited: root.presentation.setValue(root.name, text)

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
        model: root.options
        currentIndex: root.currentIndex
        Accessible.name: root.label
        onActivated: index => root.presentation.setValue(root.name, root.options[index].value)
    }

    CaptionText {
        visible: text.length > 0
        Layout.fillWidth: true
        text: root.issue
        color: Theme.alert
        font.pointSize: Theme.captionSize
    }
}
