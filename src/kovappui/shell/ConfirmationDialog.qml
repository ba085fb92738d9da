import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell

// A modal confirmation over the window: a title, a message, an optional error line, Cancel and the
// confirm button (in the alert colour when the action destroys something). Shown while `shown` is true;
// Escape, Cancel or a click outside dismisses it. Cancel has the keyboard first; closed, the confirmation
// gives the keys back to the control that opened it (a sheet of the theme).
Item {
    id: root

    property bool shown: false
    property bool busy: false
    property string title
    property string message
    property string error
    property string confirmText
    // The button that keeps things as they are: "Cancel" unless the question names it otherwise.
    property string cancelText: MainWindowPresentation.cancel
    property bool destructive: false

    signal confirmed
    signal dismissed

    onShownChanged: root.shown ? popup.open() : popup.close()
    Component.onCompleted: {
        if (root.shown)
            popup.open();
    }

    Sheet {
        id: popup

        // Centred over the whole window, whatever item declares the dialog.
        parent: root.Window.window ? root.Window.window.contentItem : root
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingXLarge : Theme.dialogWidth)
        padding: Theme.spacingXLarge
        closePolicy: root.busy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: {
            if (root.shown)
                root.dismissed();
        }
        onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

        // What a screen reader says of the question as its buttons take the keys: its title and message.
        ColumnLayout {
            width: parent.width
            spacing: Theme.spacing
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.title
            Accessible.description: root.message

            HeadingText {
                Layout.fillWidth: true
                text: root.title
                font.pointSize: Theme.title3Size
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                Accessible.role: Accessible.Heading
            }

            BodyText {
                objectName: "dialogMessage"
                Layout.fillWidth: true
                text: root.message
            }

            BodyText {
                objectName: "dialogError"
                visible: text.length > 0
                Layout.fillWidth: true
                text: root.error
                color: Theme.alert
                font.pointSize: Theme.calloutSize
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingSmall
                spacing: Theme.cardPadding

                Item {
                    Layout.fillWidth: true
                }

                Spinner {
                    visible: root.busy
                    size: Theme.spinnerSmall
                }

                SecondaryButton {
                    id: cancelButton

                    objectName: "dialogCancel"
                    text: root.cancelText
                    enabled: !root.busy
                    onClicked: root.dismissed()
                }

                PrimaryButton {
                    id: confirmButton

                    objectName: "dialogConfirm"
                    text: root.confirmText
                    enabled: !root.busy
                    tint: root.destructive ? Theme.alert : Theme.ember
                    onClicked: root.confirmed()
                }
            }
        }
    }
}
