pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The files attached to the next message, one row each with its state, Retry for a failure worth retrying
// and Remove, then the upload manager's notice line. Takes no room while there is nothing to show.
ColumnLayout {
    id: root

    required property AttachmentTrayPresentation presentation
    property bool snapshotMode: false

    visible: presentation.isShown
    spacing: Theme.spacingTight

    Repeater {
        model: root.presentation.rows

        delegate: Rectangle {
            id: row

            required property string attachmentId
            required property string fileName
            required property string symbol
            required property string statusText
            required property bool isFailed
            required property string mark
            required property bool canRetry
            required property string removeLabel
            required property string accessibleName

            objectName: "attachmentRow"
            Layout.fillWidth: true
            implicitHeight: content.implicitHeight + 2 * Theme.spacingSmall
            radius: Theme.controlRadius
            color: Theme.inset
            border.width: Theme.lineWidth
            border.color: Theme.hairline
            Accessible.role: Accessible.Grouping
            Accessible.name: accessibleName

            RowLayout {
                id: content

                anchors.fill: parent
                anchors.margins: Theme.spacingSmall
                spacing: Theme.spacingSmall

                Icon {
                    name: row.symbol
                    size: Theme.iconMedium
                    color: Theme.muted
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingLine

                    BodyText {
                        Layout.fillWidth: true
                        text: row.fileName
                        font.family: Theme.monoFamily
                        font.pointSize: Theme.calloutSize
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }

                    CaptionText {
                        Layout.fillWidth: true
                        text: row.statusText
                        font.family: Theme.monoFamily
                        font.pointSize: Theme.captionSize
                        color: row.isFailed ? Theme.alert : Theme.muted
                        Accessible.ignored: true
                    }
                }

                Spinner {
                    visible: row.mark === "busy"
                    size: Theme.spinnerSmall
                    running: visible && !root.snapshotMode
                }

                Icon {
                    visible: row.mark === "ready"
                    name: "checkmark.circle.fill"
                    size: Theme.iconMedium
                    color: Theme.pass
                }

                LinkButton {
                    objectName: "retryAttachment"
                    visible: row.canRetry
                    text: root.presentation.retryTitle
                    pointSize: Theme.calloutSize
                    onClicked: root.presentation.retry(row.attachmentId)
                }

                AbstractButton {
                    id: remove

                    objectName: "removeAttachment"
                    implicitWidth: Theme.iconLarge
                    implicitHeight: Theme.iconLarge
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: row.removeLabel
                    onClicked: root.presentation.remove(row.attachmentId)
                    Keys.onReturnPressed: remove.clicked()
                    Keys.onEnterPressed: remove.clicked()

                    contentItem: Icon {
                        name: "xmark.circle"
                        size: Theme.iconMedium
                        color: remove.down ? Theme.text : Theme.muted
                    }

                    background: Item {
                        FocusRing {
                            baseRadius: width / 2
                            visible: remove.visualFocus
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        visible: root.presentation.notice.length > 0
        Layout.fillWidth: true
        spacing: Theme.spacingTight

        Icon {
            Layout.alignment: Qt.AlignTop
            name: "info.circle"
            size: Theme.iconSmall
            color: Theme.muted
        }

        CaptionText {
            Layout.fillWidth: true
            text: root.presentation.notice
            font.pointSize: Theme.captionSize
        }
    }
}
