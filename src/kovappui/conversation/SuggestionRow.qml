import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// One starter of the welcome view: its symbol and title across the row; clicking puts its starting
// message in the composer and sends nothing. In fixed scenes the row is drawn but takes no clicks.
AbstractButton {
    id: root

    required property string symbol
    required property string title
    // What picking the starter puts into the composer.
    required property string prompt
    property bool snapshotMode: false

    enabled: !snapshotMode
    topPadding: Theme.starterPaddingV
    bottomPadding: Theme.starterPaddingV
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: snapshotMode ? "" : title
    Accessible.description: snapshotMode ? "" : WelcomePresentation.suggestionHint
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacing

        Item {
            implicitWidth: Theme.symbolColumnWidth
            implicitHeight: Theme.iconSmall

            Icon {
                anchors.centerIn: parent
                name: root.symbol
                size: Theme.iconSmall
                color: Theme.muted
            }
        }

        BodyText {
            Layout.fillWidth: true
            text: root.title
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
    }

    background: Rectangle {
        anchors.fill: parent
        anchors.leftMargin: -Theme.spacingSmall
        anchors.rightMargin: -Theme.spacingSmall
        radius: Theme.smallRadius
        color: root.down ? Theme.inset : root.hovered ? Qt.rgba(Theme.inset.r, Theme.inset.g, Theme.inset.b, 0.6)
                                                      : "transparent"

        FocusRing {
            baseRadius: Theme.smallRadius
            visible: root.visualFocus
        }
    }
}
