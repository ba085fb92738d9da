import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Files

// The Files panel: the storage gauge, one notice (the error, or that the list is the saved one), every file
// of the account with paging, and deletion after a confirmation. A row opens the file's details. The list
// loads each time the panel is shown; F5 loads it again.
Item {
    id: root

    // The account's files; null while the account's models are not made yet.
    required property FilesModel files
    required property PanelRouter panels
    // The id of the file waiting for the delete confirmation; empty when none is.
    property string pendingDelete

    FilesScreen {
        id: screen

        model: root.files
    }

    // The error of the moment; a new one is brought into view, at the head of the list.
    readonly property string shownError: screen.noticeIsAlert ? screen.noticeText : ""
    // The list has loaded (or failed to): until then the keys wait in the panel for a file's row.
    readonly property bool loaded: root.files !== null && !root.files.isLoading

    onFilesChanged: screen.load()
    onShownErrorChanged: {
        if (root.shownError.length > 0)
            list.positionViewAtBeginning();
    }
    Component.onCompleted: screen.load()

    Shortcut {
        sequence: "F5"
        enabled: root.visible
        onActivated: screen.load()
    }

    Spinner {
        anchors.centerIn: parent
        visible: !root.files
        size: Theme.spinnerLarge
    }

    // The list's header, rows and footer are made by the list, outside this file's scope of ids.
    // qmllint disable unqualified
    ListView {
        id: list

        objectName: "filesList"
        anchors.fill: parent
        visible: root.files !== null
        clip: true
        model: screen.rows
        spacing: 0
        boundsBehavior: Flickable.StopAtBounds
        // Only while there is something to scroll: the bar takes presses at the rows' right edge even unseen.
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        header: ColumnLayout {
            width: list.width
            spacing: Theme.spacing

            Item {
                Layout.preferredHeight: Theme.spacingHair
            }

            FormSection {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                visible: screen.hasUsage
                header: screen.storageHeader

                ThinBar {
                    Layout.fillWidth: true
                    fraction: screen.gaugeFraction
                    barStyle: screen.gaugeStyle
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: screen.storageLabel
                    Accessible.description: root.files ? root.files.usageText : ""
                }

                CaptionText {
                    Layout.fillWidth: true
                    text: root.files ? root.files.usageText : ""
                }

                CaptionText {
                    Layout.fillWidth: true
                    visible: screen.isStorageFull
                    text: screen.storageFullText
                    color: Theme.alert
                }
            }

            Notice {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                visible: screen.noticeText.length > 0
                symbol: screen.noticeSymbol
                text: screen.noticeText
                color: screen.noticeIsAlert ? Theme.alert : Theme.muted
            }

            DeleteFileConfirmation {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                visible: root.pendingDelete.length > 0
                title: screen.deleteTitle
                message: screen.deleteMessage(root.pendingDelete)
                deleteText: screen.deleteButton(root.pendingDelete)
                cancelText: screen.cancel
                onConfirmed: {
                    screen.remove(root.pendingDelete);
                    root.pendingDelete = "";
                }
                onCancelled: root.pendingDelete = ""
            }

            Item {
                Layout.preferredHeight: Theme.spacingHair
            }
        }

        delegate: TapRow {
            id: row

            required property int index
            required property string fileId
            required property string name
            required property string detail
            required property bool detailIsAlert
            required property string symbol

            width: list.width
            fillsList: true
            leftPadding: Theme.spacingLarge
            rightPadding: Theme.spacingLarge
            topPadding: Theme.spacingSmall
            bottomPadding: Theme.spacingSmall
            Accessible.name: name + ", " + detail
            onClicked: screen.openFile(root.panels, row.fileId)
            Keys.onDeletePressed: root.pendingDelete = row.fileId

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                FileRowContent {
                    Layout.fillWidth: true
                    name: row.name
                    detail: row.detail
                    detailIsAlert: row.detailIsAlert
                    symbol: row.symbol
                }

                Icon {
                    name: "chevron.right"
                    size: Theme.iconSmall
                    color: Theme.muted
                }
            }

            Hairline {
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.spacingLarge + Theme.rowIconFrame + Theme.spacingSmall
                visible: row.index < list.count - 1
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: rowMenu.popup()
            }

            Menu {
                id: rowMenu

                MenuItem {
                    text: screen.deleteAction
                    // Neither is shown; the style's images would load the image readers.
                    indicator: null
                    arrow: null
                    onTriggered: root.pendingDelete = row.fileId
                }
            }
        }

        footer: ColumnLayout {
            width: list.width
            spacing: Theme.spacing

            SecondaryButton {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacing
                visible: screen.showsLoadMore
                enabled: screen.canLoadMore
                text: screen.loadMoreTitle
                onClicked: screen.loadMore()
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingXLarge * 2
                Layout.leftMargin: Theme.spacingXLarge
                Layout.rightMargin: Theme.spacingXLarge
                visible: screen.showsEmptyState
                spacing: Theme.spacingSmall

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "doc"
                    size: Theme.iconEmblem
                    color: Theme.muted
                }

                HeadingText {
                    Layout.fillWidth: true
                    text: screen.emptyTitle
                    horizontalAlignment: Text.AlignHCenter
                }

                CaptionText {
                    Layout.fillWidth: true
                    text: screen.emptyDescription
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            Item {
                Layout.preferredHeight: Theme.spacingLarge
            }
        }
    }
    // qmllint enable unqualified
}
