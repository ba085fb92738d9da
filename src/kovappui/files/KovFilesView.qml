import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Files

// The per-Kov files panel: a checklist of the account's files, the note on what the ticks mean, and Save
// in the footer (enabled while the ticks differ from what is saved). A successful save closes the panel;
// a failed one keeps it open with the sentence. Leaving without saving drops the ticks.
Item {
    id: root

    // The panel's access model, and the Kov's name. The panel host gives the feature and the router instead,
    // and the screen makes its own model for the shown panel's Kov.
    property KovFilesModel model
    property string kovName
    required property FilesFeature feature
    property PanelRouter panels
    // The list has loaded: until then the keys wait in the panel for a file's row.
    readonly property bool loaded: screen.hasLoaded

    KovFilesScreen {
        id: screen

        model: root.model
        kovName: root.kovName
    }

    Component.onCompleted: {
        if (!root.model && root.feature)
            screen.open(root.feature, root.panels);
        screen.load();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        VerticalScrollView {
            id: scroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

            ColumnLayout {
                id: column

                x: Theme.spacingLarge
                y: Theme.spacingLarge
                width: scroll.availableWidth - 2 * Theme.spacingLarge
                spacing: Theme.spacingXLarge - Theme.noteIndent

                FormSection {
                    Layout.fillWidth: true
                    visible: screen.rows.count > 0
                    footer: screen.footerNote

                    // qmllint disable unqualified
                    Repeater {
                        model: screen.rows

                        TapRow {
                            id: row

                            required property string fileId
                            required property string name
                            required property string detail
                            required property bool detailIsAlert
                            required property string symbol
                            required property bool selected

                            Layout.fillWidth: true
                            checkable: false
                            Accessible.role: Accessible.CheckBox
                            Accessible.checkable: true
                            Accessible.checked: selected
                            Accessible.name: name + ", " + detail
                            Accessible.description: screen.rowHint
                            onClicked: screen.toggle(row.fileId)

                            contentItem: RowLayout {
                                spacing: Theme.spacingSmall

                                Icon {
                                    name: row.selected ? "checkmark.circle.fill" : "circle"
                                    size: Theme.iconLarge
                                    color: row.selected ? Theme.emberText : Theme.muted
                                }

                                FileRowContent {
                                    Layout.fillWidth: true
                                    name: row.name
                                    detail: row.detail
                                    detailIsAlert: row.detailIsAlert
                                    symbol: row.symbol
                                }
                            }
                        }
                    }

                    // qmllint enable unqualified
                }

                // With no rows the note stands alone, without an empty card above it.
                CaptionText {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.noteIndent
                    visible: screen.rows.count === 0
                    text: screen.footerNote
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingXLarge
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
            }
        }

        // The error sits above the footer rather than under the list, so that it is in view however long
        // the list is; a load that failed with nothing to show offers to load again.
        RowLayout {
            objectName: "errorLine"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            Layout.topMargin: Theme.spacingSmall
            visible: screen.errorMessage.length > 0
            spacing: Theme.spacingSmall

            CaptionText {
                Layout.fillWidth: true
                text: screen.errorMessage
                color: Theme.alert
                font.pointSize: Theme.calloutSize
            }

            SecondaryButton {
                objectName: "retryButton"
                visible: screen.showsRetry
                text: screen.retry
                onClicked: screen.load()
            }
        }

        Hairline {
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing
            spacing: Theme.spacing

            Item {
                Layout.fillWidth: true
            }

            Spinner {
                objectName: "savingSpinner"
                visible: screen.isSaving
                size: Theme.spinnerSmall
            }

            PrimaryButton {
                objectName: "saveButton"
                text: screen.save
                enabled: screen.canSave
                onClicked: screen.saveAndClose(root.panels)
            }
        }
    }
}
