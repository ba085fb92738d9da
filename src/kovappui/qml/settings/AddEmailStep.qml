import QtQuick
import QtQuick.Layouts
import Kovs

// Adding an e-mail address: the address, then the six-digit code of the e-mail the service sends. Which
// of the two shows is the model's: the code step while an e-mail flow waits. The typed code belongs to the
// section (it outlives this step); the step shows it and reports every edit. Return in a field starts its
// operation whatever the buttons' state: the model decides. It stands in the place of the "Add an email
// address" button, boxed like the remove confirmation.
Rectangle {
    id: root

    required property SignInMethodsModel methods
    required property string code

    signal codeEdited(string text)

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

        // Address entry.
        ColumnLayout {
            Layout.fillWidth: true
            visible: !root.methods.hasPendingEmail
            spacing: 8

            WorkbenchField {
                Layout.fillWidth: true
                placeholderText: SignInMethodsPresentation.emailPlaceholder
                text: root.methods.emailAddress
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: SignInMethodsPresentation.emailPlaceholder
                onTextEdited: root.methods.emailAddress = text
                onAccepted: root.methods.sendEmailCode()
            }

            RowLayout {
                spacing: 8

                PrimaryButton {
                    text: SignInMethodsPresentation.sendCode
                    enabled: root.methods.canSendCode
                    onClicked: root.methods.sendEmailCode()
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
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: SignInMethodsPresentation.codeTitle
                color: Theme.text
                font.pointSize: Theme.calloutSize
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                Layout.fillWidth: true
                text: root.methods.codeStepText
                color: Theme.muted
                font.pointSize: Theme.footnoteSize
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            WorkbenchField {
                Layout.fillWidth: true
                placeholderText: SignInMethodsPresentation.codePlaceholder
                text: root.code
                font.family: Theme.monoFamily
                font.pointSize: Theme.bodySize
                font.weight: Font.Normal
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: SignInMethodsPresentation.codePlaceholder
                onTextEdited: root.codeEdited(text)
                onAccepted: root.methods.submitEmailCode(text)
            }

            RowLayout {
                spacing: 8

                PrimaryButton {
                    text: SignInMethodsPresentation.add
                    enabled: SignInMethodsPresentation.canSubmitCode(root.code, root.methods.isBusy)
                    onClicked: root.methods.submitEmailCode(root.code)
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
    }
}
