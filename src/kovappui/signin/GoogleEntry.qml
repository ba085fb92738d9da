import QtQuick
import QtQuick.Layouts
import Kovs.Shell
import Kovs.SignIn

// The Google method's row: its button, which starts the sign-in in the browser.
ColumnLayout {
    id: root

    required property SignInModel model

    // The row's only control.
    function focusEntry() {
        button.forceActiveFocus(Qt.TabFocusReason);
    }

    SignInMethodButton {
        id: button

        text: SignInPresentation.buttonTitle("google")
        enabled: !root.model.isBusy
        onClicked: root.model.signInWithGoogle()
    }
}
