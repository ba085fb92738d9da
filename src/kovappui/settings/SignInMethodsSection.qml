import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.SignIn
import Kovs.Settings

// The sign-in methods of the account settings: the account's methods with Remove (after a confirmation
// that can also sign out every other device), then the methods that can still be added. A thin view over
// the model: what may be added or removed and every sentence shown come from it. The outcome of an
// operation shows with the part whose control started it: under the list for loading and removing, in the
// e-mail step or under the add buttons for an addition.
ColumnLayout {
    id: root

    required property SignInMethodsModel methods

    // View-local state, kept nowhere else: the method whose remove confirmation is open (one at most),
    // the confirmation's toggle, the code typed in the e-mail code step, and whether the last operation the
    // section started was an addition (an e-mail step open when the section appears is one).
    property string confirmingId
    property bool everywhere: false
    property string code
    property bool fromAdding: root.methods.isAddingEmail

    readonly property bool showsEmailStep: SignInMethodsPresentation.showsEmailStep(root.methods.canAddEmail, root.methods.isAddingEmail)
    readonly property int errorPlace: SignInMethodsPresentation.messagePlace(root.methods.errorMessage, root.fromAdding, root.showsEmailStep)
    readonly property int noticePlace: SignInMethodsPresentation.messagePlace(root.methods.notice, root.fromAdding, root.showsEmailStep)

    spacing: Theme.spacingXLarge

    Connections {
        target: root.methods

        // The browser sign-in ended: the keyboard goes back to the button that started it.
        function onIsWaitingForBrowserChanged() {
            if (root.methods.isWaitingForBrowser)
                waiting.focusCancel();
            else if (googleButton.visible)
                googleFocus.restart();
        }
    }

    // Once the button is enabled again: on the next turn of the event loop.
    Timer {
        id: googleFocus

        interval: 0
        onTriggered: googleButton.forceActiveFocus(Qt.TabFocusReason)
    }

    FormSection {
        Layout.fillWidth: true
        header: SignInMethodsPresentation.header
        footer: root.methods.footer

        CaptionText {
            Layout.fillWidth: true
            visible: root.methods.emptyListText.length > 0
            text: root.methods.emptyListText
            font.pointSize: Theme.calloutSize
        }

        Repeater {
            model: root.methods.methods
            onItemAdded: (index, item) => root.attachRow(item as SignInMethodItem)

            SignInMethodItem {
                required property int index

                Layout.fillWidth: true
                separated: SignInMethodsPresentation.hasSeparator(index)
            }
        }

        MethodsStatusLabel {
            objectName: "listError"
            Layout.fillWidth: true
            visible: root.errorPlace === SignInMethodsPresentation.List
            symbol: SignInMethodsPresentation.errorSymbol
            text: root.methods.errorMessage
            tint: Theme.alert
        }

        MethodsStatusLabel {
            Layout.fillWidth: true
            visible: root.noticePlace === SignInMethodsPresentation.List
            symbol: SignInMethodsPresentation.noticeSymbol
            text: root.methods.notice
            tint: Theme.pass
        }
    }

    FormSection {
        Layout.fillWidth: true
        visible: SignInMethodsPresentation.showsAddSection(root.methods.canAddGoogle, root.methods.canAddEmail)
        header: SignInMethodsPresentation.addHeader
        footer: SignInMethodsPresentation.addFooter

        // Google, then e-mail. Sign in with Apple has no control in this build.
        SignInMethodButton {
            id: googleButton

            visible: root.methods.canAddGoogle
            text: SignInMethodsPresentation.addGoogleTitle
            enabled: !root.methods.isBusy
            onClicked: {
                root.fromAdding = true;
                root.methods.addGoogle();
            }
        }

        BrowserWaiting {
            id: waiting

            objectName: "browserWaiting"
            visible: root.methods.isWaitingForBrowser
            Layout.fillWidth: true
            text: SignInMethodsPresentation.browserWaiting
            cancelText: SignInMethodsPresentation.cancel
            onCancelClicked: root.methods.cancelBrowserSignIn()
        }

        SignInMethodButton {
            visible: SignInMethodsPresentation.showsEmailButton(root.methods.canAddEmail, root.methods.isAddingEmail)
            text: SignInMethodsPresentation.addEmailTitle
            enabled: !root.methods.isBusy
            onClicked: {
                root.code = "";
                root.fromAdding = true;
                root.methods.openEmailStep();
                emailStep.focusField();
            }
        }

        AddEmailStep {
            id: emailStep

            Layout.fillWidth: true
            visible: root.showsEmailStep
            methods: root.methods
            code: root.code
            errorText: root.errorPlace === SignInMethodsPresentation.EmailStep ? root.methods.errorMessage : ""
            onCodeEdited: text => root.code = text
            onStarted: root.fromAdding = true
        }

        MethodsStatusLabel {
            objectName: "addError"
            Layout.fillWidth: true
            visible: root.errorPlace === SignInMethodsPresentation.AddForm
            symbol: SignInMethodsPresentation.errorSymbol
            text: root.methods.errorMessage
            tint: Theme.alert
        }

        MethodsStatusLabel {
            Layout.fillWidth: true
            visible: root.noticePlace === SignInMethodsPresentation.AddForm || root.noticePlace === SignInMethodsPresentation.EmailStep
            symbol: SignInMethodsPresentation.noticeSymbol
            text: root.methods.notice
            tint: Theme.pass
        }
    }

    // A row reads and changes the section's view-local state through these bindings and connections.
    function attachRow(row: SignInMethodItem) {
        row.confirming = Qt.binding(() => root.confirmingId === row.methodId);
        row.removing = Qt.binding(() => root.methods.removingId === row.methodId);
        row.removeEnabled = Qt.binding(() => root.methods.removeEnabled);
        row.everywhere = Qt.binding(() => root.everywhere);
        row.removeRequested.connect(() => root.openConfirmation(row.methodId));
        row.everywhereToggled.connect(checked => root.everywhere = checked);
        row.confirmed.connect(() => root.confirmRemoval(row.methodId));
        row.cancelled.connect(() => root.confirmingId = "");
    }

    // Every opening starts with the toggle off; another row's box closes.
    function openConfirmation(id: string) {
        root.everywhere = false;
        root.confirmingId = id;
    }

    // The box closes at once; the toggle's value now is the one sent. By id: the method as listed when the
    // removal starts, if it still is.
    function confirmRemoval(id: string) {
        const everywhere = root.everywhere;
        root.confirmingId = "";
        root.fromAdding = false;
        root.methods.remove(id, everywhere);
    }
}
