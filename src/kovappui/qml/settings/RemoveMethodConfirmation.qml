import QtQuick
import QtQuick.Layouts
import Kovs

// The box that asks before a sign-in method is removed, with the choice to sign out every other device.
// Both buttons stay enabled: the section closes the box before the removal starts.
Rectangle {
    id: root

    // "Remove Google?", and what removing it means.
    required property string question
    required property string explanation
    // The state of the toggle; the section keeps it.
    required property bool everywhere

    signal everywhereToggled(bool checked)
    signal confirmed
    signal cancelled

    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.inset
    border.width: Theme.lineWidth
    border.color: Theme.hairline

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: root.question
            color: Theme.text
            font.pointSize: Theme.calloutSize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        Text {
            Layout.fillWidth: true
            text: root.explanation
            color: Theme.muted
            font.pointSize: Theme.footnoteSize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        SettingsCheckBox {
            Layout.fillWidth: true
            text: SignInMethodsPresentation.signOutEverywhere
            checked: root.everywhere
            onToggled: root.everywhereToggled(checked)
        }

        RowLayout {
            Layout.topMargin: 2
            spacing: 8

            PrimaryButton {
                text: SignInMethodsPresentation.confirmRemove
                onClicked: root.confirmed()
            }

            SecondaryButton {
                text: SignInMethodsPresentation.cancel
                onClicked: root.cancelled()
            }
        }
    }
}
