import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Settings

// Adding an e-mail address: the address, then the six-digit code of the e-mail the service sends. Which
// of the two shows is the model's: the code step while an e-mail flow waits. The typed code belongs to the
// section (it outlives this step); the step shows it and reports every edit. Return in a field starts its
// operation whatever the buttons' state: the model decides. It stands in the place of the "Add an email
// address" button, boxed like the remove confirmation, with the failure of its own operations inside.
// The keyboard goes to the field of the part that shows.
Rectangle {
    id: root

    required property SignInMethodsModel methods
    required property string code
    // The failure of this step's operation; empty when there is none to show here.
    property string errorText

    signal codeEdited(string text)
    // The user started one of the step's operations (sending the code or adding the address).
    signal started

    function focusField() {
        if (root.methods.hasPendingEmail)
            codeField.forceActiveFocus(Qt.TabFocusReason);
        else
            addressField.forceActiveFocus(Qt.TabFocusReason);
    }

    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.inset
    border.width: Theme.lineWidth
    border.color: Theme.hairline

    // The code step appears once the e-mail went out: the keyboard moves into its field.
    Connections {
        target: root.methods

        function onPendingEmailChanged() {
            if (root.visible)
                fieldFocus.restart();
        }
    }

    // Once the step's part has switched: on the next turn of the event loop.
    Timer {
        id: fieldFocus

        interval: 0
        onTriggered: root.focusField()
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingSmall

        // Address entry.
        ColumnLayout {
            Layout.fillWidth: true
            visible: !root.methods.hasPendingEmail
            spacing: Theme.spacingSmall

            WorkbenchField {
                id: addressField

                objectName: "addressField"
                Layout.fillWidth: true
                placeholderText: SignInMethodsPresentation.emailPlaceholder
                text: root.methods.emailAddress
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: SignInMethodsPresentation.emailPlaceholder
                onTextEdited: root.methods.emailAddress = text
                onAccepted: {
                    root.started();
                    root.methods.sendEmailCode();
                }
            }

            RowLayout {
                spacing: Theme.spacingSmall

                PrimaryButton {
                    text: SignInMethodsPresentation.sendCode
                    enabled: root.methods.canSendCode
                    onClicked: {
                        root.started();
                        root.methods.sendEmailCode();
                    }
                }

                SecondaryButton {
                    text: SignInMethodsPresentation.cancel
                    onClicked: root.methods.cancelEmailStep()
                }
            }
        }

        // The code step.
        ColumnLayout {
            Layout.fillWidth: true
            visible: root.methods.hasPendingEmail
            spacing: Theme.spacingSmall

            HeadingText {
                Layout.fillWidth: true
                text: SignInMethodsPresentation.codeTitle
                font.pointSize: Theme.calloutSize
            }

            CaptionText {
                Layout.fillWidth: true
                text: root.methods.codeStepText
            }

            WorkbenchField {
                id: codeField

                objectName: "codeField"
                Layout.fillWidth: true
                placeholderText: SignInMethodsPresentation.codePlaceholder
                text: root.code
                font.family: Theme.monoFamily
                font.pointSize: Theme.bodySize
                font.weight: Font.Normal
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: SignInMethodsPresentation.codePlaceholder
                onTextEdited: root.codeEdited(text)
                onAccepted: {
                    root.started();
                    root.methods.submitEmailCode(text);
                }
            }

            RowLayout {
                spacing: Theme.spacingSmall

                PrimaryButton {
                    text: SignInMethodsPresentation.add
                    enabled: SignInMethodsPresentation.canSubmitCode(root.code, root.methods.isBusy)
                    onClicked: {
                        root.started();
                        root.methods.submitEmailCode(root.code);
                    }
                }

                SecondaryButton {
                    text: SignInMethodsPresentation.cancel
                    onClicked: {
                        root.codeEdited("");
                        root.methods.cancelEmailStep();
                    }
                }
            }
        }

        MethodsStatusLabel {
            objectName: "stepError"
            Layout.fillWidth: true
            visible: root.errorText.length > 0
            symbol: SignInMethodsPresentation.errorSymbol
            text: root.errorText
            tint: Theme.alert
        }
    }
}
