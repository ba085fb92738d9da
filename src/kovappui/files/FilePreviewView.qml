import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Files

// A file's preview panel: the action bar (Download; a spinner while it runs; then Show in Folder and Save a
// Copy), the formula, truncation, verification and error notes, and the preview text, selectable. The
// preview loads when the panel is shown; a download runs to its end even if the panel closes.
Item {
    id: root

    // The panel's preview model. The panel host gives the feature and router instead, and the screen makes its
    // own model from the shown panel's request.
    property FilePreviewModel model
    required property FilesFeature feature
    property PanelRouter panels

    FilePreviewScreen {
        id: screen

        model: root.model
    }

    Component.onCompleted: {
        if (!root.model && root.feature)
            screen.open(root.feature, root.panels);
        screen.load();
    }

    // The save dialog, made the first time it opens.
    DialogOnDemand {
        id: saveDialog

        dialog: Qt.resolvedUrl("SaveCopyDialog.qml")
        dialogProperties: ({
                "screen": screen
            })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The action bar: its controls at the trailing end.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            Layout.topMargin: Theme.spacingCompact
            Layout.bottomMargin: Theme.spacingCompact
            Layout.preferredHeight: Theme.controlHeight
            spacing: Theme.spacingSmall

            Item {
                Layout.fillWidth: true
            }

            Spinner {
                visible: screen.bar === FilePreviewScreen.Spinner
                size: Theme.spinnerSmall
            }

            BarButton {
                objectName: "downloadButton"
                visible: screen.bar === FilePreviewScreen.DownloadButton
                text: screen.downloadTitle
                symbol: "arrow.down.circle"
                help: screen.downloadHelp
                onClicked: screen.download()
            }

            BarButton {
                objectName: "showInFolderButton"
                visible: screen.bar === FilePreviewScreen.FileActions
                text: screen.showInFolderTitle
                symbol: "folder"
                onClicked: screen.showInFolder()
            }

            BarButton {
                objectName: "saveCopyButton"
                visible: screen.bar === FilePreviewScreen.FileActions && screen.canSaveCopy
                text: screen.saveCopyTitle
                symbol: "square.and.arrow.down"
                onClicked: saveDialog.open()
            }
        }

        Hairline {
        }

        NoteBand {
            visible: screen.model !== null && screen.model.formulaWarning
            symbol: "exclamationmark.triangle.fill"
            text: screen.formulaWarningText
            pointSize: Theme.calloutSize
            Accessible.name: screen.formulaWarningAccessible
        }

        NoteBand {
            visible: screen.model !== null && screen.model.truncated
            symbol: "scissors"
            text: screen.truncatedText
        }

        NoteBand {
            visible: screen.showsUnverified
            symbol: "exclamationmark.circle"
            text: screen.unverifiedText
            tint: Theme.emberText
        }

        Notice {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            Layout.leftMargin: Theme.spacingLarge
            visible: screen.model !== null && screen.model.errorMessage.length > 0
            symbol: "exclamationmark.triangle"
            text: screen.model ? screen.model.errorMessage : ""
            color: Theme.alert
        }

        Notice {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            Layout.leftMargin: Theme.spacingLarge
            visible: screen.saveError.length > 0
            symbol: "exclamationmark.triangle"
            text: screen.saveError
            color: Theme.alert
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.centerIn: parent
                visible: screen.model !== null && screen.model.isLoading
                spacing: Theme.spacingSmall

                Spinner {
                    Layout.alignment: Qt.AlignHCenter
                    size: Theme.spinnerLarge
                }

                CaptionText {
                    text: screen.loadingPreview
                }
            }

            VerticalScrollView {
                id: scroll

                anchors.fill: parent
                visible: screen.model !== null && !screen.model.isLoading
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                TextEdit {
                    objectName: "previewText"
                    width: scroll.availableWidth
                    padding: Theme.spacingLarge
                    text: screen.model ? screen.model.text : ""
                    color: Theme.text
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.footnoteSize
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    selectionColor: Theme.ember
                    selectedTextColor: Theme.onEmber
                }
            }
        }
    }
}
