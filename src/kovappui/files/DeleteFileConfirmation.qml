import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// The box that asks before a file is deleted: what deleting means, the destructive button named after the
// file, and Cancel. Either button closes it, and the keys go back to the control that asked (the file's row),
// or its nearest neighbour.
Rectangle {
    id: root

    required property string title
    required property string message
    required property string deleteText
    required property string cancelText

    signal confirmed
    signal cancelled

    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.inset
    border.width: Theme.lineWidth
    border.color: Theme.hairline
    // What a screen reader says of the question as its buttons take the keys.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.message

    // Shown, it takes the keyboard (Cancel first, with its ring); Escape then closes it, not the panel around it.
    function takeKeys() {
        keys.remember();
        cancelButton.forceActiveFocus(Qt.TabFocusReason);
    }

    onVisibleChanged: {
        if (root.visible)
            root.takeKeys();
        else
            keys.giveBack();
    }
    Component.onCompleted: {
        if (root.visible)
            root.takeKeys();
    }
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
    Keys.onEscapePressed: root.cancelled()
    // With the keys gone elsewhere meanwhile, Escape still answers it before the panel closes.
    FocusKeeper.asks: root.visible
    FocusKeeper.onEscaped: root.cancelled()

    FocusReturn {
        id: keys

        holder: root
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingSmall

        HeadingText {
            Layout.fillWidth: true
            text: root.title
            font.pointSize: Theme.calloutSize
            wrapMode: Text.Wrap
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.message
        }

        Flow {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingHair
            spacing: Theme.spacingSmall

            DestructiveButton {
                objectName: "confirmDelete"
                text: root.deleteText
                width: Math.min(implicitWidth, column.width)
                onClicked: root.confirmed()
            }

            SecondaryButton {
                id: cancelButton

                objectName: "cancelDelete"
                text: root.cancelText
                onClicked: root.cancelled()
            }
        }
    }
}
