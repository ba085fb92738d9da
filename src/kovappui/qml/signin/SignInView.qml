import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The screen shown while nobody is signed in: a header, the notice of an expired session, then the sign-in
// methods with the line naming the last sign-in (or, while an e-mail sign-in waits, its code step), and
// last the one current message. Every text and rule comes from the sign-in model and SignInPresentation.
Rectangle {
    id: root

    required property SignInModel model
    // The code typed in the code step. The screen keeps it so that it outlives a code step the model ends.
    property string code

    color: Theme.canvas

    Component.onCompleted: {
        root.model.refreshFromHint();
        root.model.loadConfig();
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        // At least the visible height, so the spacers centre shorter content.
        contentHeight: Math.max(height, column.implicitHeight + 2 * Theme.spacingXLarge)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Shown whenever the content is taller than the window, not only while scrolling.
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
            visible: scroller.contentHeight > scroller.height + 1
        }

        ColumnLayout {
            id: column

            x: Theme.spacingXLarge
            y: Theme.spacingXLarge
            width: scroller.width - 2 * Theme.spacingXLarge
            height: scroller.contentHeight - 2 * Theme.spacingXLarge
            spacing: 20

            Item {
                Layout.fillHeight: true
            }

            // Header
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: SignInPresentation.headerSymbol(root.model.hasPending)
                size: 44
                color: Theme.emberText
            }

            WorkbenchDisplay {
                visible: SignInPresentation.showsTitle(root.model.hasPending)
                Layout.fillWidth: true
                text: SignInPresentation.title
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                visible: SignInPresentation.showsTitle(root.model.hasPending)
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 480
                text: SignInPresentation.subtitle
                color: Theme.muted
                font.pointSize: Theme.bodySize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            // Session-expired notice
            Rectangle {
                visible: root.model.auth.isSessionExpired
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 480
                implicitWidth: expiredRow.implicitWidth + 2 * Theme.spacing
                implicitHeight: expiredRow.implicitHeight + 2 * Theme.spacing
                radius: Theme.cardRadius
                color: Theme.surface
                border.width: Theme.lineWidth
                border.color: Theme.ember
                Accessible.role: Accessible.StaticText
                Accessible.name: SignInPresentation.sessionExpiredNotice

                RowLayout {
                    id: expiredRow

                    anchors.fill: parent
                    anchors.margins: Theme.spacing
                    spacing: Theme.spacingSmall

                    Icon {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        name: SignInPresentation.sessionExpiredSymbol
                        size: 16
                        color: Theme.emberText
                    }

                    Text {
                        Layout.fillWidth: true
                        text: SignInPresentation.sessionExpiredNotice
                        color: Theme.text
                        font.pointSize: Theme.calloutSize
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }

            // The e-mail code step, while a flow waits for its code
            EmailCodeStep {
                visible: root.model.hasPending
                Layout.fillWidth: true
                model: root.model
                code: root.code
                onCodeEdited: text => root.code = text
            }

            // Method block
            ColumnLayout {
                visible: !root.model.hasPending
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 320
                spacing: 14

                // The rows stand in the model's order, the last-used method first.
                GridLayout {
                    visible: SignInPresentation.hasMethodRows(root.model.methods)
                    Layout.fillWidth: true
                    columns: 1
                    rowSpacing: 14
                    columnSpacing: 0

                    SignInMethodRow {
                        model: root.model
                        provider: "google"

                        SignInMethodButton {
                            text: SignInPresentation.buttonTitle("google")
                            enabled: !root.model.isBusy
                            onClicked: root.model.signInWithGoogle()
                        }
                    }

                    SignInMethodRow {
                        model: root.model
                        provider: "email"

                        EmailEntry {
                            Layout.fillWidth: true
                            model: root.model
                        }
                    }

                    SignInMethodRow {
                        model: root.model
                        provider: "invite"

                        InviteEntry {
                            Layout.fillWidth: true
                            model: root.model
                        }
                    }
                }

                // Configuration notice
                ColumnLayout {
                    visible: root.model.configFailed
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    Text {
                        Layout.fillWidth: true
                        text: SignInPresentation.configFailedNotice
                        color: Theme.muted
                        font.pointSize: Theme.footnoteSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }

                    SecondaryButton {
                        Layout.alignment: Qt.AlignHCenter
                        text: SignInPresentation.tryAgain
                        enabled: !root.model.isLoadingConfig
                        onClicked: root.model.loadConfig()
                    }
                }

                RowLayout {
                    visible: root.model.isBusy
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Theme.spacingSmall

                    BusyIndicator {
                        running: parent.visible
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        palette.dark: Theme.muted
                    }

                    Text {
                        text: SignInPresentation.signingIn
                        color: Theme.muted
                        font.pointSize: Theme.footnoteSize
                        textFormat: Text.PlainText
                    }
                }
            }

            // The line naming the last sign-in
            Row {
                visible: SignInPresentation.showsHintRow(root.model.hasPending, root.model.hintLine)
                Layout.alignment: Qt.AlignHCenter
                spacing: 6

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 320 - notYou.implicitWidth - parent.spacing)
                    text: root.model.hintLine
                    color: Theme.muted
                    font.pointSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }

                Button {
                    id: notYou

                    anchors.verticalCenter: parent.verticalCenter
                    text: SignInPresentation.notYou
                    padding: 2
                    font.pointSize: Theme.footnoteSize
                    font.weight: Font.DemiBold
                    onClicked: root.model.notYou()

                    contentItem: Text {
                        text: notYou.text
                        font: notYou.font
                        color: Theme.emberText
                        opacity: notYou.down ? Theme.pressedOpacity : 1
                        textFormat: Text.PlainText
                    }

                    background: Item {
                        FocusRing {
                            baseRadius: 4
                            visible: notYou.visualFocus
                        }
                    }
                }
            }

            // Messages: the error, else the notice
            Text {
                readonly property bool isError: SignInPresentation.messageIsError(root.model.displayError, root.model.displayInfo)

                visible: text.length > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: isError ? 360 : Infinity
                text: SignInPresentation.messageText(root.model.displayError, root.model.displayInfo)
                color: isError ? Theme.alert : Theme.muted
                font.pointSize: Theme.calloutSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: SignInPresentation.messageAccessibleName(root.model.displayError, root.model.displayInfo)
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }
}
