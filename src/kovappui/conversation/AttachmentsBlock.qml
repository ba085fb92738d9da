pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The files the user attached to a message, one chip each; a chip opens its file.
Flow {
    id: root

    required property bool shown
    required property AttachmentChipListModel chips
    property bool snapshotMode: false

    signal openFileRequested(string fileId, string name, string mediaType)

    visible: root.shown
    Layout.fillWidth: true
    spacing: Theme.spacingCompact

    Repeater {
        model: root.chips

        delegate: Button {
            id: chip

            required property string fileId
            required property string name
            required property string mediaType
            required property string symbol
            required property string detail
            required property string accessibilityText

            leftPadding: Theme.secondaryPaddingH
            rightPadding: Theme.secondaryPaddingH
            topPadding: Theme.secondaryPaddingV
            bottomPadding: Theme.secondaryPaddingV
            enabled: !root.snapshotMode
            hoverEnabled: true
            Accessible.name: chip.accessibilityText
            ToolTip.visible: chip.hovered
            ToolTip.delay: Theme.tooltipDelay
            ToolTip.text: chip.detail
            Keys.onReturnPressed: chip.clicked()
            Keys.onEnterPressed: chip.clicked()
            onClicked: root.openFileRequested(chip.fileId, chip.name, chip.mediaType)

            contentItem: Row {
                spacing: Theme.spacingTight

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.symbol
                    size: Theme.iconSmall
                    color: Theme.text
                }

                CaptionText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.name
                    color: Theme.text
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.captionSize
                    wrapMode: Text.NoWrap
                }
            }

            background: Rectangle {
                radius: Theme.controlRadius
                color: chip.down ? Theme.inset : "transparent"
                border.width: Theme.lineWidth
                border.color: Theme.hairline

                FocusRing {
                    visible: chip.visualFocus
                }
            }
        }
    }
}
