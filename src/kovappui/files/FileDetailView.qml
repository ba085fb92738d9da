import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Files

// A file's detail panel: its record (name, type, size, version, origin, status, extracted text), the way
// to its preview while it is ready, and deletion after the same confirmation as the list's. Deleting
// closes the panel at once; a failed delete shows on the list beneath.
Item {
    id: root

    // The account's files, for the delete; the panel shows the File its entry carried.
    required property FilesModel files
    required property PanelRouter panels
    property bool confirmDelete: false

    FileDetailScreen {
        id: screen

        panels: root.panels
        files: root.files
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge - Theme.noteIndent

            FormSection {
                Layout.fillWidth: true
                header: screen.detailsHeader

                Repeater {
                    model: screen.rows

                    RowLayout {
                        id: detailRow

                        required property string label
                        required property string value

                        Layout.fillWidth: true
                        spacing: Theme.spacing

                        CaptionText {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: implicitWidth
                            text: detailRow.label
                            font.pointSize: Theme.calloutSize
                            wrapMode: Text.NoWrap
                        }

                        TextEdit {
                            Layout.fillWidth: true
                            text: detailRow.value
                            color: Theme.text
                            font.pointSize: Theme.calloutSize
                            horizontalAlignment: Text.AlignRight
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            activeFocusOnTab: false
                            selectionColor: Theme.ember
                            selectedTextColor: Theme.onEmber
                            Accessible.name: detailRow.label + ": " + text
                        }
                    }
                }

                Notice {
                    Layout.fillWidth: true
                    visible: screen.showsTruncated
                    symbol: "scissors"
                    text: screen.truncatedText
                    color: Theme.emberText
                }

                CaptionText {
                    Layout.fillWidth: true
                    visible: screen.failureText.length > 0
                    text: screen.failureText
                    color: Theme.alert
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: screen.canPreview

                TapRow {
                    id: previewRow

                    objectName: "previewRow"
                    Layout.fillWidth: true
                    Accessible.name: screen.previewTitle
                    onClicked: screen.openPreview()

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        BodyText {
                            Layout.fillWidth: true
                            text: screen.previewTitle
                            font.pointSize: Theme.calloutSize
                        }

                        Icon {
                            name: "chevron.right"
                            size: Theme.iconSmall
                            color: Theme.muted
                        }
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: !root.confirmDelete

                TapRow {
                    objectName: "deleteFile"
                    Layout.fillWidth: true
                    Accessible.name: screen.deleteFileTitle
                    onClicked: root.confirmDelete = true

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        Icon {
                            name: "trash"
                            size: Theme.iconSmall
                            color: Theme.alert
                        }

                        BodyText {
                            Layout.fillWidth: true
                            text: screen.deleteFileTitle
                            color: Theme.alert
                            font.pointSize: Theme.calloutSize
                        }
                    }
                }
            }

            DeleteFileConfirmation {
                Layout.fillWidth: true
                visible: root.confirmDelete
                title: screen.deleteTitle
                message: screen.deleteMessage
                deleteText: screen.deleteButton
                cancelText: screen.cancel
                onConfirmed: {
                    root.confirmDelete = false;
                    screen.confirmDelete();
                }
                onCancelled: root.confirmDelete = false
            }
        }
    }
}
