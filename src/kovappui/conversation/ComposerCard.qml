import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The composer's rounded card: the chips above (put as children), then the plus button that opens `menu`,
// the text box, the stop button while a reply runs and the send button. Stateless: every value comes from
// the caller and every action goes back as a signal. Return in the text box and Ctrl+Return anywhere in
// the window send under `canSend`, like the send button.
Rectangle {
    id: root

    property string placeholder
    property string text
    property bool canSend: false
    property bool isRunActive: false
    property bool isStopping: false
    property bool isArchived: false
    property bool hasMenu: true
    // Whether a chip is shown: the row above the input takes no room otherwise.
    property bool hasChips: false
    // The add menu, opened above the plus button.
    property KeyboardMenu menu
    property bool snapshotMode: false
    readonly property real button: Theme.toolButtonSize
    readonly property alias textBox: box
    default property alias chips: chipColumn.data

    // Texts of the controls.
    property string addTitle
    property string addHint
    property string stopTitle
    property string stopHint
    property string sendTooltip
    property string sendLabel

    signal edited(string text)
    signal transcriptKey(int key)
    signal send
    signal stop

    implicitWidth: Theme.readableWidth
    implicitHeight: column.implicitHeight + 2 * Theme.fieldPaddingH
    radius: Theme.cardRadius + Theme.spacingSmall
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme.hairline

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.canSend && !root.snapshotMode
        onActivated: root.send()
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.fieldPaddingH
        spacing: 0

        // Always laid out (a layout that was hidden keeps stale heights of wrapped text); empty, it takes
        // no room. Its height is bound, not left implicit: in Qt 6.4 the card's layout can miss the column's
        // implicit height falling to nothing when the composer was made with a chip already shown (the
        // composer that replaces the welcome state's after the first message), and keep the chip's band.
        ColumnLayout {
            id: chipColumn

            Layout.fillWidth: true
            Layout.preferredHeight: chipColumn.implicitHeight
            Layout.bottomMargin: root.hasChips ? Theme.spacingSmall : 0
            spacing: Theme.spacingSmall
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            AbstractButton {
                id: plus

                objectName: "addButton"
                visible: root.hasMenu
                enabled: !root.isArchived && !root.snapshotMode
                Layout.alignment: Qt.AlignBottom
                implicitWidth: root.button
                implicitHeight: root.button
                focusPolicy: Qt.StrongFocus
                hoverEnabled: !root.snapshotMode
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: root.snapshotMode ? "" : root.addTitle
                Accessible.description: root.snapshotMode ? "" : root.addHint
                // Not over the menu the button opened.
                ToolTip.visible: hovered && !root.snapshotMode && !(root.menu && root.menu.visible)
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: root.addTitle
                // From the keyboard (Space, Return, Enter) the menu opens with its first entry highlighted.
                function openMenu(fromKeyboard) {
                    if (!root.menu)
                        return;
                    root.menu.openedFromKeyboard = fromKeyboard;
                    root.menu.popup(plus, 0, -root.menu.implicitHeight - Theme.spacingTight);
                }

                onClicked: plus.openMenu(false)
                Keys.onReturnPressed: plus.openMenu(true)
                Keys.onEnterPressed: plus.openMenu(true)
                Keys.onSpacePressed: event => {
                    if (!event.isAutoRepeat)
                        plus.openMenu(true);
                }

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "plus"
                        size: Theme.iconSmall
                        color: Theme.text
                        opacity: plus.enabled || root.snapshotMode ? 1 : Theme.disabledOpacity
                    }
                }

                background: Rectangle {
                    radius: Theme.controlRadius
                    color: plus.down ? Theme.inset : "transparent"
                    border.width: Theme.lineWidth
                    border.color: Theme.hairline

                    FocusRing {
                        visible: plus.visualFocus
                    }
                }
            }

            ComposerTextBox {
                id: box

                objectName: "composerTextBox"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                enabled: !root.isArchived
                text: root.text
                placeholder: root.placeholder
                canSend: root.canSend
                rowHeight: root.button
                snapshotMode: root.snapshotMode
                onEdited: text => root.edited(text)
                onSubmitted: root.send()
                onTranscriptKey: key => root.transcriptKey(key)
            }

            AbstractButton {
                id: stopButton

                objectName: "stopButton"
                visible: root.isRunActive
                enabled: !root.isStopping
                Layout.alignment: Qt.AlignBottom
                implicitWidth: root.button
                implicitHeight: root.button
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: root.stopTitle
                Accessible.description: root.stopHint
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: root.stopTitle
                onClicked: root.stop()
                Keys.onReturnPressed: stopButton.clicked()
                Keys.onEnterPressed: stopButton.clicked()

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "stop.fill"
                        size: Theme.iconXSmall
                        // The surface colour: white on the dark circle of the light look, and still legible
                        // on the light circle of the dark look.
                        color: Theme.surface
                    }
                }

                background: Rectangle {
                    radius: width / 2
                    color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, root.isStopping ? 0.35 : 0.8)

                    FocusRing {
                        baseRadius: width / 2
                        visible: stopButton.visualFocus
                    }
                }
            }

            AbstractButton {
                id: sendButton

                objectName: "sendButton"
                enabled: root.canSend
                Layout.alignment: Qt.AlignBottom
                implicitWidth: root.button
                implicitHeight: root.button
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: root.sendLabel
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: root.sendTooltip
                onClicked: root.send()
                Keys.onReturnPressed: sendButton.clicked()
                Keys.onEnterPressed: sendButton.clicked()

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "arrow.up"
                        size: Theme.iconSmall
                        color: Theme.onEmber
                    }
                }

                background: Rectangle {
                    radius: width / 2
                    color: root.canSend ? Theme.ember : Qt.rgba(Theme.muted.r, Theme.muted.g, Theme.muted.b, 0.35)

                    FocusRing {
                        baseRadius: width / 2
                        visible: sendButton.visualFocus
                    }
                }
            }
        }
    }
}
