pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation
import Kovs.Connections
import Kovs.Schedule

// The routine form: name, the work (instructions or a skill), when it runs, the budget per run and the
// notifications, the form's problems once a review was asked for, and Review; then the review step. Cancel
// stays pinned under either step. A save closes this panel only.
Item {
    id: root

    property RoutineFormModel form
    property PanelRouter panels
    property string panelId
    // The app's notifications, to word the footer of "Notify me"; none means none can be shown.
    property PushModel push
    readonly property RoutineFormScreen screen: formScreen

    RoutineFormScreen {
        id: formScreen

        form: root.form
        panels: root.panels
        panelId: root.panelId
        notificationsAvailable: root.push !== null && root.push.isAvailable
    }

    // Each time the form shows: the Kov's skills for the picker, and a skill routine's own revision.
    Component.onCompleted: formScreen.prepare()

    RoutineConfirmationView {
        objectName: "routineReview"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        visible: formScreen.isConfirming
        screen: formScreen
    }

    // A review that found problems brings them into view: they sit below the fields the user may have been
    // looking at. Just enough that they and Review show whole, each time the layout places them anew, until
    // the user scrolls.
    property bool showsIssuesWanted: false

    function revealIssues() {
        if (!root.showsIssuesWanted || !issues.visible)
            return;
        const flick = scroll.contentItem as Flickable;
        const bottom = reviewButton.mapToItem(column, 0, 0).y + column.y + reviewButton.height + Theme.spacingLarge;
        const top = issues.mapToItem(column, 0, 0).y + column.y - Theme.spacingLarge;
        if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(bottom - flick.height, top));
        else if (top < flick.contentY)
            flick.contentY = Math.max(0, top);
    }

    VerticalScrollView {
        id: scroll

        objectName: "routineFields"
        visible: !formScreen.isConfirming
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        // Back from the review step: the keyboard returns to Review, which opened it, with its ring.
        onVisibleChanged: {
            if (visible)
                reviewButton.forceActiveFocus(Qt.TabFocusReason);
        }

        Connections {
            target: scroll.contentItem as Flickable

            function onMovementStarted() {
                root.showsIssuesWanted = false;
            }
        }

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingSection

            Notice {
                objectName: "routineNotice"
                Layout.fillWidth: true
                visible: root.form !== null && root.form.notice.length > 0
                symbol: "info.circle"
                color: Theme.text
                text: root.form ? root.form.notice : ""
            }

            FormSection {
                Layout.fillWidth: true
                header: formScreen.text("nameHeader")

                WorkbenchField {
                    id: nameField

                    objectName: "routineNameField"
                    Layout.fillWidth: true
                    focus: true
                    placeholderText: formScreen.text("namePlaceholder")
                    Accessible.name: formScreen.text("nameAccessible")
                    text: root.form ? root.form.name : ""
                    onTextEdited: root.form.name = text
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: formScreen.workHeader
                footer: formScreen.text("workFooter")

                // Radio rows as the Kov editor draws its choices.
                RowLayout {
                    spacing: Theme.spacingLarge
                    Accessible.role: Accessible.Grouping
                    Accessible.name: formScreen.text("work")

                    AccessChoiceRow {
                        objectName: "instructionsChoice"
                        title: formScreen.text("instructionsChoice")
                        selected: !formScreen.runsSkill
                        onClicked: formScreen.setRunsSkill(false)
                    }

                    AccessChoiceRow {
                        objectName: "skillChoice"
                        title: formScreen.text("skillChoice")
                        selected: formScreen.runsSkill
                        onClicked: formScreen.setRunsSkill(true)
                    }
                }

                ChoiceBox {
                    objectName: "skillPicker"
                    visible: formScreen.runsSkill
                    Layout.fillWidth: true
                    Accessible.name: formScreen.text("skillChoice")
                    model: formScreen.skills
                    textRole: "title"
                    currentIndex: formScreen.skillIndex
                    displayText: formScreen.skillIndex >= 0 ? currentText : formScreen.skillPlaceholder
                    onActivated: index => formScreen.selectSkill(index)
                }

                SkillPickerBar {
                    Layout.fillWidth: true
                    presentation: formScreen.skillPicker
                    visible: formScreen.runsSkill && formScreen.skillPicker.hasSkill
                }

                CaptionText {
                    Layout.fillWidth: true
                    visible: formScreen.runsSkill
                    wrapMode: Text.Wrap
                    text: formScreen.text("skillPin")
                }

                WorkbenchEditor {
                    objectName: "instructionsEditor"
                    visible: !formScreen.runsSkill
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.instructionsHeight
                    minimumHeight: Theme.textHeightLong
                    accessibleName: formScreen.text("instructionsAccessible")
                    text: root.form ? root.form.instructions : ""
                    onEdited: text => {
                        if (root.form && root.form.instructions !== text)
                            root.form.instructions = text;
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: formScreen.text("whenHeader")

                CaptionText {
                    text: formScreen.text("repeat")
                }

                ChoiceBox {
                    objectName: "repeatPicker"
                    Layout.fillWidth: true
                    Accessible.name: formScreen.text("repeat")
                    model: formScreen.frequencyChoices
                    textRole: "label"
                    currentIndex: formScreen.frequencyIndex
                    onActivated: index => formScreen.setFrequencyIndex(index)
                }

                // The one-time day, as a wall-clock day of the routine's zone.
                CaptionText {
                    visible: formScreen.showsDate
                    text: formScreen.text("date")
                }

                // Wraps in a narrow panel rather than widening the form.
                Flow {
                    objectName: "datePicker"
                    visible: formScreen.showsDate
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: Theme.spacingSmall

                    NumberBox {
                        objectName: "daySpin"
                        Accessible.name: formScreen.text("day")
                        from: 1
                        to: 31
                        editable: true
                        value: formScreen.onceDay
                        onValueModified: formScreen.setDate(yearSpin.value, monthPicker.currentIndex + 1, value)
                    }

                    ChoiceBox {
                        id: monthPicker

                        objectName: "monthPicker"
                        Accessible.name: formScreen.text("month")
                        model: formScreen.monthNames
                        currentIndex: formScreen.onceMonth - 1
                        onActivated: index => formScreen.setDate(yearSpin.value, index + 1, formScreen.onceDay)
                    }

                    NumberBox {
                        id: yearSpin

                        objectName: "yearSpin"
                        Accessible.name: formScreen.text("year")
                        from: 2000
                        to: 2200
                        editable: true
                        value: formScreen.onceYear
                        textFromValue: (value, locale) => String(value)
                        valueFromText: (text, locale) => parseInt(text)
                        onValueModified: formScreen.setDate(value, monthPicker.currentIndex + 1, formScreen.onceDay)
                    }
                }

                CaptionText {
                    objectName: "dateText"
                    visible: formScreen.showsDate
                    text: formScreen.dateText
                }

                Flow {
                    objectName: "weekdayToggles"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: formScreen.showsWeekdays
                    spacing: Theme.spacingTight

                    Repeater {
                        model: formScreen.weekdayToggles

                        ToggleButton {
                            id: dayToggle

                            required property int day
                            required property string name
                            required property bool isChecked

                            objectName: "weekday" + dayToggle.day
                            checked: dayToggle.isChecked
                            text: dayToggle.name
                            Accessible.name: dayToggle.name
                            onToggled: formScreen.setWeekday(dayToggle.day, dayToggle.checked)
                        }
                    }
                }

                CaptionText {
                    text: formScreen.text("time")
                }

                // The two boxes narrow together in a narrow panel rather than widening the form.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    NumberBox {
                        id: hourSpin

                        objectName: "hourSpin"
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        Accessible.name: formScreen.text("hour")
                        from: 0
                        to: 23
                        editable: true
                        value: root.form ? root.form.hour : 0
                        textFromValue: (value, locale) => String(value).padStart(2, "0")
                        valueFromText: (text, locale) => parseInt(text)
                        onValueModified: formScreen.setTime(value, minuteSpin.value)
                    }

                    BodyText {
                        text: ":"
                    }

                    NumberBox {
                        id: minuteSpin

                        objectName: "minuteSpin"
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        Accessible.name: formScreen.text("minute")
                        from: 0
                        to: 59
                        editable: true
                        value: root.form ? root.form.minute : 0
                        textFromValue: (value, locale) => String(value).padStart(2, "0")
                        valueFromText: (text, locale) => parseInt(text)
                        onValueModified: formScreen.setTime(hourSpin.value, value)
                    }
                }

                CaptionText {
                    text: formScreen.text("timezone")
                }

                ChoiceBox {
                    objectName: "zonePicker"
                    Layout.fillWidth: true
                    Accessible.name: formScreen.text("timezone")
                    model: formScreen.zoneChoices
                    currentIndex: formScreen.zoneIndex
                    onActivated: index => formScreen.setZoneIndex(index)
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: formScreen.text("budgetHeader")
                footer: formScreen.text("budgetFooter")

                WorkbenchField {
                    objectName: "budgetField"
                    Layout.fillWidth: true
                    invalid: formScreen.marksBudget
                    placeholderText: formScreen.text("budgetPlaceholder")
                    Accessible.name: formScreen.text("budgetAccessible")
                    text: root.form ? root.form.maxTokensText : ""
                    onTextEdited: root.form.maxTokensText = text
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: formScreen.text("notifyHeader")
                footer: formScreen.notifyFooter

                SettingsCheckBox {
                    text: formScreen.text("onComplete")
                    checked: root.form ? root.form.notifyOnComplete : false
                    onToggled: root.form.notifyOnComplete = checked
                }

                SettingsCheckBox {
                    text: formScreen.text("onFailure")
                    checked: root.form ? root.form.notifyOnFailure : false
                    onToggled: root.form.notifyOnFailure = checked
                }

                SettingsCheckBox {
                    text: formScreen.text("onApproval")
                    checked: root.form ? root.form.notifyOnApproval : false
                    onToggled: root.form.notifyOnApproval = checked
                }
            }

            FormSection {
                id: issues

                objectName: "routineIssues"
                Layout.fillWidth: true
                visible: formScreen.shownIssues.length > 0
                onYChanged: root.revealIssues()
                onHeightChanged: root.revealIssues()
                onVisibleChanged: root.revealIssues()

                Repeater {
                    model: formScreen.shownIssues

                    Notice {
                        required property string modelData

                        Layout.fillWidth: true
                        symbol: "exclamationmark.circle"
                        color: Theme.emberText
                        text: modelData
                    }
                }
            }

            Notice {
                objectName: "routineError"
                Layout.fillWidth: true
                visible: root.form !== null && root.form.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.form ? root.form.errorMessage : ""
            }

            // Stays enabled with problems in the form: pressing it shows them.
            PrimaryButton {
                id: reviewButton

                objectName: "reviewButton"
                text: formScreen.text("review")
                enabled: root.form !== null && !root.form.isLoadingPreview
                onClicked: {
                    root.showsIssuesWanted = true;
                    formScreen.review();
                    root.revealIssues();
                }

                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.right
                    anchors.leftMargin: Theme.spacingSmall
                    visible: root.form !== null && root.form.isLoadingPreview
                }
            }
        }
    }

    ColumnLayout {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0

        Hairline {
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing
            spacing: Theme.spacing

            Item {
                Layout.fillWidth: true
            }

            SecondaryButton {
                objectName: "cancelRoutineButton"
                text: formScreen.text("cancel")
                onClicked: formScreen.cancel()
            }
        }
    }
}
