import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.SignIn

// One row of the sign-in model's method list: "Last used" above the method's control when the model marks
// the method. Each method has a control of its own (Google a button, e-mail and invite codes an entry that
// opens into a field); a method without a control in this build (Sign in with Apple) hides its row.
ColumnLayout {
    id: root

    // The roles of the method's row.
    required property string provider
    required property bool isLastUsed
    // The screen's model; the screen sets it when it adds the row, and the control comes with it.
    property SignInModel signIn: null

    // The row's first control: the field while the entry shows one, else the button.
    function focusEntry() {
        if (control.item === null)
            return;
        if (root.provider === "google")
            (control.item as GoogleEntry).focusEntry();
        else if (root.provider === "email")
            (control.item as EmailEntry).focusEntry();
        else if (root.provider === "invite")
            (control.item as InviteEntry).focusEntry();
    }

    // Makes the method's control once the row has the screen's model.
    function makeControl() {
        if (root.signIn === null || control.item !== null)
            return;
        const sources = {
            "google": "GoogleEntry.qml",
            "email": "EmailEntry.qml",
            "invite": "InviteEntry.qml"
        };
        if (sources[root.provider] !== undefined)
            control.setSource(Qt.resolvedUrl(sources[root.provider]), {
                "model": root.signIn
            });
    }

    visible: SignInPresentation.hasControl(root.provider)
    Layout.fillWidth: true
    spacing: Theme.spacingCompact

    CaptionText {
        visible: root.isLastUsed
        text: SignInPresentation.lastUsed
        color: Theme.emberText
        font.family: Theme.monoFamily
        font.pointSize: Theme.captionSize
        wrapMode: Text.NoWrap
        Accessible.name: SignInPresentation.lastUsedAccessible
    }

    // Only the method's own control is made: a hidden one would still be found by the keyboard and by
    // assistive technology.
    Loader {
        id: control

        Layout.fillWidth: true
    }

    onSignInChanged: root.makeControl()
}
