import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// The frame of the shown side panel: a header with the panel's title, Back while another panel lies
// beneath, and Close (also Escape); a hairline; then the panel's content, which fills the rest.
Rectangle {
    id: root

    property string title
    property bool canGoBack: false
    default property alias content: body.data

    signal back
    signal close

    color: Theme.surface
    implicitWidth: 360
    implicitHeight: 480

    Shortcut {
        sequence: "Escape"
        enabled: root.visible
        onActivated: root.close()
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

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            Layout.leftMargin: root.canGoBack ? 6 : 14
            Layout.rightMargin: 8
            spacing: 4

            Button {
                id: backButton

                visible: root.canGoBack
                text: "Back"
                leftPadding: 6
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                font.pointSize: Theme.calloutSize
                Accessible.name: "Back"
                onClicked: root.back()

                contentItem: Row {
                    spacing: 2

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: 14
                        color: Theme.emberText
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: backButton.text
                        font: backButton.font
                        color: Theme.emberText
                        textFormat: Text.PlainText
                    }
                }

                background: Rectangle {
                    radius: 6
                    color: backButton.down ? Theme.inset : "transparent"

                    FocusRing {
                        baseRadius: 6
                        visible: backButton.visualFocus
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                text: root.title
                color: Theme.text
                font.pointSize: Theme.bodySize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Button {
                id: closeButton

                padding: 4
                Accessible.name: "Close panel"
                onClicked: root.close()

                contentItem: Icon {
                    name: "xmark.circle.fill"
                    size: 18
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

                    visible: closeButton.hovered
                    delay: 600
                    text: "Close (Escape)"

                    contentItem: Text {
                        text: closeTip.text
                        color: Theme.text
                        font.pointSize: Theme.footnoteSize
                        textFormat: Text.PlainText
                    }

                    background: Rectangle {
                        radius: 6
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

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
