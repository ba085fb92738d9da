import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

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
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.preferredWidth: 20
                Layout.fillHeight: true
                Accessible.ignored: true

                Icon {
                    anchors.centerIn: parent
                    name: root.symbol
                    size: 18
                    color: Theme.muted
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: root.label
                    color: Theme.text
                    font.pointSize: Theme.bodySize
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }

                Text {
                    Layout.fillWidth: true
                    text: root.subtitle
                    color: Theme.muted
                    font.pointSize: Theme.footnoteSize
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }

            // Remove, or in its place while the removal runs a small progress indicator; the row keeps its width.
            Item {
                Layout.leftMargin: 8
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

                BusyIndicator {
                    id: busy

                    anchors.centerIn: parent
                    padding: 0
                    visible: root.removing
                    running: visible

                    contentItem: Icon {
                        name: "arrow.triangle.2.circlepath"
                        size: 16
                        color: Theme.muted

                        RotationAnimation on rotation {
                            running: busy.running
                            from: 0
                            to: 360
                            duration: 1200
                            loops: Animation.Infinite
                        }
                    }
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
