pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// One skill: its state, Edit and Archive, the definition and its revisions.
Item {
    id: root

    property SkillDetailModel model
    property AppModel app
    property PanelRouter panels

    SkillDetailScreen {
        id: screen

        model: root.model
        app: root.app
        panels: root.panels
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingLarge

            RowLayout {
                Layout.fillWidth: true

                CaptionText {
                    Layout.fillWidth: true
                    text: screen.statusText
                    wrapMode: Text.Wrap
                }

                SecondaryButton {
                    objectName: "editSkillButton"
                    visible: !screen.isArchived
                    text: screen.editText
                    onClicked: screen.edit()
                }

                SecondaryButton {
                    objectName: "archiveSkillButton"
                    visible: !screen.isArchived
                    text: screen.archiveText
                    onClicked: confirm.shown = true
                }
            }

            Notice {
                Layout.fillWidth: true
                visible: root.model !== null && root.model.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.model ? root.model.errorMessage : ""
            }

            Repeater {
                model: screen.definitionRows

                FormSection {
                    id: part

                    required property var modelData

                    Layout.fillWidth: true
                    header: part.modelData.title

                    BodyText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: part.modelData.text
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: screen.historyHeader
                footer: screen.historyFooter

                Repeater {
                    model: screen.historyRows

                    CaptionText {
                        required property string modelData

                        Layout.fillWidth: true
                        text: modelData
                    }
                }
            }
        }
    }

    ConfirmationDialog {
        id: confirm

        title: screen.archiveTitle
        message: screen.archiveMessage
        confirmText: screen.archiveText
        destructive: true
        onConfirmed: {
            confirm.shown = false;
            screen.archive();
        }
        onDismissed: confirm.shown = false
    }
}
