import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Settings

// The box that asks before a sign-in method is removed, with the choice to sign out every other device.
// Both buttons stay enabled: the section closes the box before the removal starts. Shown, it takes the keys
// (Cancel first); closed, it gives them back to the control that asked (Remove), or its nearest neighbour.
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
    // What a screen reader says of the question as its buttons take the keys.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.question
    Accessible.description: root.explanation

    function takeKeys() {
        keys.remember();
        cancelButton.forceActiveFocus(Qt.TabFocusReason);
    }

    onVisibleChanged: {
        if (root.visible)
            root.takeKeys();
        else
            keys.giveBack();
    }
    Component.onCompleted: {
        if (root.visible)
            root.takeKeys();
    }

    FocusReturn {
        id: keys

        holder: root
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingSmall

        HeadingText {
            Layout.fillWidth: true
            text: root.question
            font.pointSize: Theme.calloutSize
            elide: Text.ElideNone
            wrapMode: Text.Wrap
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.explanation
        }

        SettingsCheckBox {
            Layout.fillWidth: true
            text: SignInMethodsPresentation.signOutEverywhere
            checked: root.everywhere
            onToggled: root.everywhereToggled(checked)
        }

        RowLayout {
            Layout.topMargin: Theme.spacingHair
            spacing: Theme.spacingSmall

            PrimaryButton {
                text: SignInMethodsPresentation.confirmRemove
                onClicked: root.confirmed()
            }

            SecondaryButton {
                id: cancelButton

                objectName: "cancelRemoveMethod"
                text: SignInMethodsPresentation.cancel
                onClicked: root.cancelled()
            }
        }
    }
}
