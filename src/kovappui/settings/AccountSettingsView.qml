import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Settings

// The account settings panel: the sign-in methods first, present only while a user is signed in (the
// app model holds a sign-in methods model only then); then the notifications of routines, which this
// build cannot show (the switch stays off and disabled, with the reason under it); then the display
// preference; then the daily spend ceiling. Each time the panel is shown it loads the methods and the budget
// afresh; the sections themselves never load anything on their own.
Item {
    id: root

    // The account's sign-in methods; null while nobody is signed in.
    required property SignInMethodsModel methods
    // The notification switch's model and the display preferences; each section shows only with its model.
    property PushModel push: null
    property DisplayPreferences display: null
    // The account's daily spend ceiling; null while nobody is signed in.
    property BudgetModel budget: null
    // The sign-in methods section while it exists.
    readonly property SignInMethodsSection section: sections.count > 0 ? sections.itemAt(0) as SignInMethodsSection : null

    function startLoading() {
        if (root.visible && root.methods)
            root.methods.load();
    }

    // The budget section loads when it is made (for each account's model); shown again, it loads anew.
    onVisibleChanged: {
        startLoading();
        if (root.visible && budgetSections.count > 0)
            (budgetSections.itemAt(0) as BudgetSection).load();
    }
    onMethodsChanged: startLoading()
    Component.onCompleted: startLoading()

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge

            // One section per model: a new account's model gets a section of its own, with fresh view state.
            Repeater {
                id: sections

                model: root.methods ? [root.methods] : []

                SignInMethodsSection {
                    required property SignInMethodsModel modelData

                    Layout.fillWidth: true
                    methods: modelData
                }
            }

            FormSection {
                objectName: "notificationsSection"
                visible: root.push !== null
                Layout.fillWidth: true
                header: MainWindowPresentation.notificationsSection
                footer: root.push ? MainWindowPresentation.notificationsNote(root.push.isAvailable, root.push.explanation) : ""

                SettingsCheckBox {
                    objectName: "notificationsSwitch"
                    Layout.fillWidth: true
                    text: MainWindowPresentation.notificationsSwitch
                    checked: root.push !== null && root.push.isEnabled
                    enabled: root.push !== null && root.push.canToggle
                }
            }

            FormSection {
                objectName: "displaySection"
                visible: root.display !== null
                Layout.fillWidth: true
                header: MainWindowPresentation.displaySection
                footer: MainWindowPresentation.showModelOnRepliesNote

                SettingsCheckBox {
                    objectName: "showModelOnReplies"
                    Layout.fillWidth: true
                    text: MainWindowPresentation.showModelOnReplies
                    checked: root.display !== null && root.display.showModelOnReplies
                    onToggled: root.display.showModelOnReplies = checked
                }
            }

            // One section per account's budget, like the sign-in methods.
            Repeater {
                id: budgetSections

                model: root.budget ? [root.budget] : []

                BudgetSection {
                    required property BudgetModel modelData

                    objectName: "budgetSection"
                    Layout.fillWidth: true
                    budget: modelData
                }
            }
        }
    }
}
