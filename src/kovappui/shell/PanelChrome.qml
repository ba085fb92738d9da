import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell

// The frame of the shown side panel: a header with the panel's title, Back while another panel lies
// beneath, and Close; a hairline; then the panel's content, which fills the rest. Escape is Close, whose
// help says so: it closes every panel, not only the shown one.
Rectangle {
    id: root

    property string title
    property bool canGoBack: false
    // The content has loaded what it shows, as its view says: with nothing to press then, keys that wait in the
    // panel for a control go where the user works. A view that never says so keeps them waiting for its first.
    property bool contentLoaded: false
    default property alias content: body.data

    signal back
    signal close
    // The content's last control went for good (the last file deleted), or it loaded with none: the keys go
    // where the user works.
    signal keysLeft

    // The panel's first control takes the keyboard. While the content has none yet (it loads), the keys wait
    // in the panel, never on the header's Close, which Return would press: the first control that shows takes
    // them.
    function focusContent() {
        keeper.focusFirst("");
    }

    // The same, at the control `address` names (`keysAddress()` of the panel's view before it was made anew):
    // the panel gone back to gives the keys to the control that had them, or its neighbour there.
    function focusContentAt(address: string) {
        keeper.focusFirst(address);
    }

    function keysAddress(): string {
        return keeper.addressOf(root.Window.activeFocusItem);
    }

    // A question open in the content (a file's delete confirmation) takes Escape before the panel does, as a
    // dialog's would, wherever the keys are: it closes, and the panel stays. False when none stands open.
    function escapeQuestion(): bool {
        return keeper.escapeQuestion();
    }

    color: Theme.surface
    implicitWidth: Theme.panelWidth
    implicitHeight: Theme.readableWidth

    // The window's panel host closes the panels on Escape wherever the keyboard is; here for a key that
    // reaches a panel shown on its own.
    Keys.onEscapePressed: {
        if (!root.escapeQuestion())
            root.close();
    }

    // A control of the panel that goes with the keys (a row deleted, a button hidden while it works) leaves
    // them with its nearest neighbour. With none left, one hidden or disabled while it works leaves them
    // waiting in the panel for what comes in its place (Download's Show in Folder); one deleted leaves a panel
    // with nothing to press.
    FocusKeeper {
        id: keeper

        area: body
        loaded: root.contentLoaded
        onNothingToPress: root.keysLeft()
        onEmptied: deleted => {
            if (deleted)
                root.keysLeft();
            else
                root.focusContent();
        }
        // A Save whose panel starts with a box Space would untick (a Kov's delegation switch): Back, to what
        // opened the panel, else where the user works.
        onSaveLeft: {
            if (root.canGoBack)
                backButton.forceActiveFocus(Qt.TabFocusReason);
            else
                root.keysLeft();
        }
    }

    // The panel's edge against the main area.
    Rectangle {
        width: Theme.lineWidth
        height: parent.height
        color: Theme.hairline
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.lineWidth
        spacing: 0

        // Placed by hand: a row layout that Back left while the main area was laid out again (New group taking
        // its place beside the panel) went on keeping Back's room, and the title stood that far in.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.barHeight

            Button {
                id: backButton

                objectName: "panelBack"
                visible: root.canGoBack
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingCompact
                anchors.verticalCenter: parent.verticalCenter
                text: WindowPresentation.back
                leftPadding: Theme.spacingCompact
                rightPadding: Theme.spacingSmall
                topPadding: Theme.spacingTight
                bottomPadding: Theme.spacingTight
                font.pointSize: Theme.calloutSize
                Accessible.name: text
                Keys.onReturnPressed: backButton.clicked()
                Keys.onEnterPressed: backButton.clicked()
                onClicked: root.back()

                contentItem: Row {
                    spacing: Theme.spacingHair

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: Theme.iconSmall
                        color: Theme.emberText
                    }

                    BodyText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: backButton.text
                        font: backButton.font
                        color: Theme.emberText
                        wrapMode: Text.NoWrap
                        Accessible.ignored: true
                    }
                }

                background: Rectangle {
                    radius: Theme.smallRadius
                    color: backButton.down ? Theme.inset : "transparent"

                    FocusRing {
                        baseRadius: Theme.smallRadius
                        visible: backButton.visualFocus
                    }
                }
            }

            HeadingText {
                anchors.left: root.canGoBack ? backButton.right : parent.left
                anchors.leftMargin: root.canGoBack ? Theme.spacingTight : Theme.spacing
                anchors.right: closeButton.left
                anchors.rightMargin: Theme.spacingTight
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
            }

            Button {
                id: closeButton

                objectName: "panelClose"
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                padding: Theme.spacingTight
                Accessible.name: WindowPresentation.closePanel
                Keys.onReturnPressed: closeButton.clicked()
                Keys.onEnterPressed: closeButton.clicked()
                onClicked: root.close()

                contentItem: Icon {
                    name: "xmark.circle.fill"
                    size: Theme.iconLarge
                    color: closeButton.down ? Theme.text : Theme.muted
                }

                background: Rectangle {
                    radius: width / 2
                    color: "transparent"

                    FocusRing {
                        baseRadius: parent.radius
                        visible: closeButton.visualFocus
                    }
                }

                ToolTip {
                    id: closeTip

                    objectName: "toolTip"
                    visible: closeButton.hovered
                    delay: Theme.tooltipDelay
                    text: WindowPresentation.closePanelHelp

                    contentItem: CaptionText {
                        text: closeTip.text
                        color: Theme.text
                        wrapMode: Text.NoWrap
                    }

                    background: Rectangle {
                        radius: Theme.smallRadius
                        color: Theme.surface
                        border.width: Theme.lineWidth
                        border.color: Theme.hairline
                    }
                }
            }
        }

        Hairline {
        }

        Item {
            id: body

            objectName: "panelBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
