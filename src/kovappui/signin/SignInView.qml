import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.SignIn

// The screen shown while nobody is signed in: a header, the notice of an expired session, then the sign-in
// methods with the line naming the last sign-in (or, while an e-mail sign-in waits, its code step), and
// last the one current message. Every text and rule comes from the sign-in model and SignInPresentation.
//
// The keyboard starts on the first method (or the code field, or Cancel while the browser sign-in waits),
// comes back there whenever what had it goes away, and Tab walks the methods in the order they show.
Rectangle {
    id: root

    required property SignInModel model
    // The code typed in the code step. The screen keeps it so that it outlives a code step the model ends.
    property string code

    // The first control of the screen as it stands.
    function focusFirstControl() {
        if (root.model.isWaitingForBrowser) {
            (waiting.item as BrowserWaiting)?.focusCancel();
        } else if (root.model.hasPending) {
            (codeStep.item as EmailCodeStep)?.focusField();
        } else {
            const first = root.rows().find(row => row.visible);
            if (first)
                first.focusEntry();
        }
    }

    // Gives the keyboard back to the screen when what had it went away (hidden or disabled).
    function keepFocus() {
        let item = root.Window.activeFocusItem;
        // A control that was hidden keeps the keys in Qt 6.4, though no key reaches it usefully.
        if (item && !item.visible)
            item = null;
        while (item && item !== root)
            item = item.parent;
        if (!item)
            root.focusFirstControl();
    }

    // The method rows in the model's order.
    function rows(): list<SignInMethodRow> {
        let rows = [];
        for (let i = 0; i < methodRows.count; ++i)
            rows.push(methodRows.itemAt(i) as SignInMethodRow);
        return rows.filter(row => row !== null);
    }

    // Makes the parts that show only in some states the first time their state comes.
    function makeShownParts() {
        if (root.model.hasPending)
            codeStep.active = true;
        if (root.model.isWaitingForBrowser)
            waiting.active = true;
        if (root.model.configFailed)
            configNotice.active = true;
        if (SignInPresentation.showsHintRow(root.model.hasPending, root.model.hintLine))
            hintRow.active = true;
        if (SignInPresentation.showsSigningIn(root.model.isBusy, root.model.isWaitingForBrowser))
            signingIn.active = true;
    }

    color: Theme.canvas

    Component.onCompleted: {
        root.makeShownParts();
        root.model.refreshFromHint();
        root.model.loadConfig();
        focusCheck.restart();
    }

    // Focus moves once the bindings have settled: on the next turn of the event loop.
    Timer {
        id: focusCheck

        interval: 0
        onTriggered: root.keepFocus()
    }

    Connections {
        target: root.model

        function onPendingChanged() {
            root.makeShownParts();
            focusCheck.restart();
        }

        function onIsWaitingForBrowserChanged() {
            root.makeShownParts();
            focusCheck.restart();
        }

        function onConfigFailedChanged() {
            root.makeShownParts();
        }

        function onHintLineChanged() {
            root.makeShownParts();
        }

        function onIsBusyChanged() {
            root.makeShownParts();
            focusCheck.restart();
        }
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
            spacing: Theme.spacingXLarge

            Item {
                Layout.fillHeight: true
            }

            // Header
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: SignInPresentation.headerSymbol(root.model.hasPending)
                size: Theme.iconHero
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

            BodyText {
                visible: SignInPresentation.showsTitle(root.model.hasPending)
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: Theme.readableWidth
                text: SignInPresentation.subtitle
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
            }

            // Session-expired notice
            Rectangle {
                visible: root.model.auth.isSessionExpired
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: Theme.readableWidth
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
                        Layout.topMargin: Theme.spacingLine
                        name: SignInPresentation.sessionExpiredSymbol
                        size: Theme.iconMedium
                        color: Theme.emberText
                    }

                    BodyText {
                        Layout.fillWidth: true
                        text: SignInPresentation.sessionExpiredNotice
                        font.pointSize: Theme.calloutSize
                        Accessible.ignored: true
                    }
                }
            }

            // The e-mail code step, while a flow waits for its code. Made the first time one does, then kept:
            // its field and buttons were most of what the screen made, hidden, before its first frame.
            Loader {
                id: codeStep

                active: false
                visible: root.model.hasPending
                Layout.fillWidth: true

                // The step is made by the loader, outside this file's scope of ids.
                // qmllint disable unqualified
                sourceComponent: EmailCodeStep {
                    model: root.model
                    code: root.code
                    onCodeEdited: text => root.code = text
                    onAddressChangeRequested: root.rows().find(row => row.provider === "email")?.focusEntry()
                }
                // qmllint enable unqualified
            }

            // While the sign-in configuration loads for the first time
            RowLayout {
                objectName: "configLoading"
                visible: SignInPresentation.showsConfigLoading(root.model.isLoadingConfig, root.model.hasConfig)
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacingSmall

                Spinner {
                    size: Theme.spinnerSmall
                }

                CaptionText {
                    text: SignInPresentation.loadingMethods
                    font.pointSize: Theme.calloutSize
                }
            }

            // Method block
            ColumnLayout {
                visible: !root.model.hasPending
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: Theme.formWidth
                spacing: Theme.spacing

                // The rows stand in the model's order, the last-used method first; the Repeater keeps its rows,
                // and so the Tab order, in that order as rows move.
                Repeater {
                    id: methodRows

                    model: root.model.methodList
                    onItemAdded: (index, item) => {
                        (item as SignInMethodRow).signIn = root.model;
                        focusCheck.restart();
                    }
                    onItemRemoved: focusCheck.restart()

                    SignInMethodRow {}
                }

                // Configuration notice, made the first time it shows, as the code step
                Loader {
                    id: configNotice

                    active: false
                    visible: root.model.configFailed
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true

                    // qmllint disable unqualified
                    sourceComponent: ColumnLayout {
                        spacing: Theme.spacingSmall

                        CaptionText {
                            Layout.fillWidth: true
                            text: SignInPresentation.configFailedNotice
                            horizontalAlignment: Text.AlignHCenter
                        }

                        CaptionText {
                            objectName: "configFailedHelp"
                            visible: text !== ""
                            Layout.fillWidth: true
                            text: SignInPresentation.configFailedHelp(root.model.unreachableAddress)
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                        }

                        SecondaryButton {
                            objectName: "configTryAgain"
                            Layout.alignment: Qt.AlignHCenter
                            text: SignInPresentation.tryAgain
                            enabled: !root.model.isLoadingConfig
                            onClicked: root.model.loadConfig()
                        }
                    }
                    // qmllint enable unqualified
                }

                // The browser sign-in waits: the methods stay disabled until it ends or the user cancels.
                Rectangle {
                    objectName: "browserWaiting"
                    visible: root.model.isWaitingForBrowser
                    Layout.fillWidth: true
                    implicitHeight: waiting.implicitHeight + 2 * Theme.cardPadding
                    radius: Theme.cardRadius
                    color: Theme.surface
                    border.width: Theme.lineWidth
                    border.color: Theme.hairline

                    // Made the first time a browser sign-in waits, as the code step.
                    Loader {
                        id: waiting

                        anchors.fill: parent
                        anchors.margins: Theme.cardPadding
                        active: false

                        // qmllint disable unqualified
                        sourceComponent: BrowserWaiting {
                            text: SignInPresentation.browserWaiting
                            cancelText: SignInPresentation.cancel
                            onCancelClicked: root.model.cancelBrowserSignIn()
                        }
                        // qmllint enable unqualified
                    }
                }

                // Made the first time a sign-in runs, as the code step.
                Loader {
                    id: signingIn

                    active: false
                    visible: SignInPresentation.showsSigningIn(root.model.isBusy, root.model.isWaitingForBrowser)
                    Layout.alignment: Qt.AlignHCenter

                    sourceComponent: RowLayout {
                        spacing: Theme.spacingSmall

                        Spinner {
                            size: Theme.spinnerSmall
                        }

                        CaptionText {
                            text: SignInPresentation.signingIn
                        }
                    }
                }
            }

            // The line naming the last sign-in, made the first time it shows, as the code step
            Loader {
                id: hintRow

                active: false
                visible: SignInPresentation.showsHintRow(root.model.hasPending, root.model.hintLine)
                Layout.alignment: Qt.AlignHCenter

                // qmllint disable unqualified
                sourceComponent: Row {
                    spacing: Theme.spacingCompact

                    CaptionText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, Theme.formWidth - notYou.implicitWidth - parent.spacing)
                        text: root.model.hintLine
                    }

                    Button {
                        id: notYou

                        anchors.verticalCenter: parent.verticalCenter
                        text: SignInPresentation.notYou
                        padding: Theme.spacingHair
                        font.pointSize: Theme.footnoteSize
                        font.weight: Font.DemiBold
                        Keys.onReturnPressed: notYou.clicked()
                        Keys.onEnterPressed: notYou.clicked()
                        onClicked: {
                            root.model.notYou();
                            // The line goes with the hint: the keys go on at the first method.
                            focusCheck.restart();
                        }

                        contentItem: Text {
                            text: notYou.text
                            font: notYou.font
                            color: Theme.emberText
                            opacity: notYou.down ? Theme.pressedOpacity : 1
                            textFormat: Text.PlainText
                        }

                        background: Item {
                            FocusRing {
                                baseRadius: Theme.smallRadius
                                visible: notYou.visualFocus
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }

            // Messages: the error, else the notice
            BodyText {
                readonly property bool isError: SignInPresentation.messageIsError(root.model.displayError, root.model.displayInfo)

                visible: text.length > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: isError ? Theme.messageWidth : Infinity
                text: SignInPresentation.messageText(root.model.displayError, root.model.displayInfo)
                color: isError ? Theme.alert : Theme.muted
                font.pointSize: Theme.calloutSize
                horizontalAlignment: Text.AlignHCenter
                Accessible.name: SignInPresentation.messageAccessibleName(root.model.displayError, root.model.displayInfo)
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }
}
