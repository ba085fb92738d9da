import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Schedule

// The review step of the routine form: the summary with the coming runs the service worked out, the save's
// error, Back and the save button. Saving is the last step.
VerticalScrollView {
    id: root

    required property RoutineFormScreen screen

    // The review step takes the keyboard at its save button as it shows, with the button's ring.
    onVisibleChanged: {
        if (visible)
            saveButton.forceActiveFocus(Qt.TabFocusReason);
    }
    contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    ColumnLayout {
        id: column

        x: Theme.spacingLarge
        y: Theme.spacingLarge
        width: root.availableWidth - 2 * Theme.spacingLarge
        spacing: Theme.spacingLarge

        RoutineSummaryCard {
            objectName: "reviewSummary"
            Layout.fillWidth: true
            visible: root.screen.summary.shown
            summary: root.screen.summary
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Notice {
                objectName: "saveError"
                Layout.fillWidth: true
                visible: root.screen.form !== null && root.screen.form.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.screen.form ? root.screen.form.errorMessage : ""
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                SecondaryButton {
                    objectName: "backButton"
                    text: root.screen.text("back")
                    enabled: root.screen.form !== null && !root.screen.form.isSaving
                    onClicked: root.screen.back()
                }

                Item {
                    Layout.fillWidth: true
                }

                Spinner {
                    objectName: "saveSpinner"
                    visible: root.screen.form !== null && root.screen.form.isSaving
                }

                PrimaryButton {
                    id: saveButton

                    objectName: "saveRoutineButton"
                    text: root.screen.saveText
                    Accessible.description: root.screen.saveHint
                    enabled: root.screen.form !== null && !root.screen.form.isSaving
                    onClicked: root.screen.save()
                }
            }
        }
    }
}
