import QtQuick
import QtQuick.Layouts
import Kovs

// The sign-in methods of the account settings: the account's methods with Remove (after a confirmation
// that can also sign out every other device), then the methods that can still be added. A thin view over
// the model: what may be added or removed and every sentence shown come from it. Failures and
// confirmations of every operation show under the list, whichever control started them.
ColumnLayout {
    id: root

    required property SignInMethodsModel methods

    // View-local state, kept nowhere else: the method whose remove confirmation is open (one at most),
    // the confirmation's toggle, and the code typed in the e-mail code step.
    property string confirmingId
    property bool everywhere: false
    property string code

    spacing: Theme.spacingXLarge

    FormSection {
        Layout.fillWidth: true
        header: SignInMethodsPresentation.header
        footer: root.methods.footer

        Text {
            Layout.fillWidth: true
            visible: root.methods.emptyListText.length > 0
            text: root.methods.emptyListText
            color: Theme.muted
            font.pointSize: Theme.calloutSize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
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
            Layout.fillWidth: true
            visible: root.methods.errorMessage.length > 0
            symbol: SignInMethodsPresentation.errorSymbol
            text: root.methods.errorMessage
            tint: Theme.alert
        }

        MethodsStatusLabel {
            Layout.fillWidth: true
            visible: root.methods.notice.length > 0
            symbol: SignInMethodsPresentation.noticeSymbol
            text: root.methods.notice
            tint: Theme.pass
        }
    }

    FormSection {
        Layout.fillWidth: true
        visible: SignInMethodsPresentation.showsAddSection(root.methods.canAdd)
        header: SignInMethodsPresentation.addHeader
        footer: SignInMethodsPresentation.addFooter

        // In the order of canAdd: Google, then e-mail. Sign in with Apple has no control in this build.
        SignInMethodButton {
            visible: SignInMethodsPresentation.showsGoogleButton(root.methods.canAdd)
            text: SignInMethodsPresentation.addGoogleTitle
            enabled: !root.methods.isBusy
            onClicked: root.methods.addGoogle()
        }

        SignInMethodButton {
            visible: SignInMethodsPresentation.showsEmailButton(root.methods.canAdd, root.methods.isAddingEmail)
            text: SignInMethodsPresentation.addEmailTitle
            enabled: !root.methods.isBusy
            onClicked: {
                root.code = "";
                root.methods.openEmailStep();
            }
        }

        AddEmailStep {
            Layout.fillWidth: true
            visible: SignInMethodsPresentation.showsEmailStep(root.methods.canAdd, root.methods.isAddingEmail)
            methods: root.methods
            code: root.code
            onCodeEdited: text => root.code = text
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
        root.methods.remove(id, everywhere);
    }
}
