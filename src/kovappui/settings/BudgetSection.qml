import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Settings

// The daily spend ceiling: today's use, the ceiling as typed with its check, and Save. It loads the budget
// when it is made and each time the settings show again.
FormSection {
    id: root

    required property BudgetModel budget

    function load() {
        screen.load();
    }

    header: screen.header
    footer: screen.footer
    Component.onCompleted: screen.load()

    BudgetScreen {
        id: screen

        model: root.budget
    }

    CaptionText {
        objectName: "budgetUsage"
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.budget ? root.budget.usageText : ""
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        WorkbenchField {
            objectName: "ceilingField"
            Layout.fillWidth: true
            text: root.budget ? root.budget.ceilingText : ""
            placeholderText: screen.placeholder
            Accessible.name: screen.fieldLabel
            inputMethodHints: Qt.ImhDigitsOnly
            onTextEdited: root.budget.ceilingText = text
            onAccepted: screen.save()
        }

        PrimaryButton {
            objectName: "saveCeilingButton"
            text: screen.saveTitle
            enabled: root.budget !== null && root.budget.canSave
            onClicked: screen.save()
        }
    }

    CaptionText {
        Layout.fillWidth: true
        visible: text.length > 0
        text: screen.validationText
        color: Theme.alert
    }

    CaptionText {
        objectName: "budgetError"
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.budget ? root.budget.errorMessage : ""
        color: Theme.alert
    }

    CaptionText {
        objectName: "budgetNotice"
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.budget ? root.budget.notice : ""
    }
}
