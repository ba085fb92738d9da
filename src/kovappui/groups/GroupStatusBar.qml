import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Groups

// The bar above a group's transcript: the round's state in its tone, and Stop while the group works.
// Nothing at all while there is no state and the group is idle. In a fixed scene Stop is drawn inert.
Rectangle {
    id: root

    property string statusText
    property int tone: 0
    property bool isRunning: false
    property bool snapshotMode: false
    readonly property color toneColor: Theme[GroupPresentation.toneColor(root.tone)]

    signal stopRequested

    visible: root.statusText.length > 0 || root.isRunning
    implicitHeight: visible ? bar.implicitHeight + 2 * Theme.spacingSmall : 0
    color: Theme.inset

    RowLayout {
        id: bar

        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        spacing: Theme.spacingSmall

        Icon {
            visible: root.statusText.length > 0
            name: GroupPresentation.toneSymbol(root.tone)
            size: Theme.iconSmall
            color: root.toneColor
        }

        CaptionText {
            objectName: "groupStatusText"
            visible: root.statusText.length > 0
            Layout.fillWidth: true
            text: root.statusText
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            color: root.toneColor
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            visible: root.statusText.length === 0
            Layout.fillWidth: true
        }

        SecondaryButton {
            objectName: "stopGroupButton"
            visible: root.isRunning
            text: GroupPresentation.stop
            Accessible.description: GroupPresentation.stopHint
            onClicked: {
                if (!root.snapshotMode)
                    root.stopRequested();
            }
        }
    }

    Hairline {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
