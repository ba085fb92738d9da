import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// A Google sign-in waiting in the browser, on the sign-in screen and when Google is added to an account:
// what to do there, and Cancel, which ends it as the user's own cancellation.
ColumnLayout {
    id: root

    // What to finish in the browser.
    required property string text
    required property string cancelText

    signal cancelClicked

    function focusCancel() {
        cancelButton.forceActiveFocus(Qt.TabFocusReason);
    }

    spacing: Theme.spacingSmall

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        Spinner {
            Layout.alignment: Qt.AlignTop
            size: Theme.spinnerSmall
        }

        BodyText {
            Layout.fillWidth: true
            text: root.text
            font.pointSize: Theme.calloutSize
        }
    }

    SecondaryButton {
        id: cancelButton

        objectName: "cancelBrowserSignIn"
        Layout.alignment: Qt.AlignRight
        text: root.cancelText
        onClicked: root.cancelClicked()
    }
}
