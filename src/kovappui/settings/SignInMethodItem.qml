import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Settings

// One sign-in method of the list: its symbol, label and last use, and Remove (a small progress indicator
// while its removal runs); below it, while open, the remove confirmation.
ColumnLayout {
    id: root

    // The roles of the method's row in the sign-in methods list.
    required property string methodId
    required property string label
    required property string subtitle
    required property string symbol
    required property string removeAccessibleName
    required property string removeQuestion
    required property string removeExplanation
    // A hairline above the row: every row but the first.
    required property bool separated
    // The section's state as it concerns this row (the section binds these when it adds the row).
    property bool confirming: false
    property bool removing: false
    property bool removeEnabled: false
    property bool everywhere: false

    signal removeRequested
    signal everywhereToggled(bool checked)
    signal confirmed
    signal cancelled

    spacing: Theme.cardRowSpacing

    Hairline {
        visible: root.separated
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.cardRowSpacing

            Item {
                Layout.preferredWidth: Theme.spinnerLarge
                Layout.fillHeight: true
                Accessible.ignored: true

                Icon {
                    anchors.centerIn: parent
                    name: root.symbol
                    size: Theme.iconLarge
                    color: Theme.muted
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingHair

                BodyText {
                    Layout.fillWidth: true
                    text: root.label
                    font.weight: Font.Medium
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }

                CaptionText {
                    Layout.fillWidth: true
                    text: root.subtitle
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }

            // Remove, or in its place while the removal runs a small progress indicator; the row keeps its width.
            Item {
                Layout.leftMargin: Theme.spacingSmall
                implicitWidth: removeButton.implicitWidth
                implicitHeight: removeButton.implicitHeight

                SecondaryButton {
                    id: removeButton

                    anchors.fill: parent
                    visible: !root.removing
                    text: SignInMethodsPresentation.remove
                    enabled: root.removeEnabled
                    Accessible.name: root.removeAccessibleName
                    onClicked: root.removeRequested()
                }

                Spinner {
                    anchors.centerIn: parent
                    visible: root.removing
                    size: Theme.spinnerSmall
                }
            }
        }

        RemoveMethodConfirmation {
            Layout.fillWidth: true
            visible: root.confirming
            question: root.removeQuestion
            explanation: root.removeExplanation
            everywhere: root.everywhere
            onEverywhereToggled: checked => root.everywhereToggled(checked)
            onConfirmed: root.confirmed()
            onCancelled: root.cancelled()
        }
    }
}
