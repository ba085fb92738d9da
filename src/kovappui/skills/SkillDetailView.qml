pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Skills

// One skill: the actions menu (Edit, Archive) pinned on top, then the current revision and the history,
// each revision folded until the user opens it.
Item {
    id: root

    property SkillDetailModel model
    required property SkillsFeature feature
    property PanelRouter panels

    SkillDetailScreen {
        id: screen

        model: root.model
        feature: root.feature
        panels: root.panels
    }

    // The panel's action bar, pinned above the scrolling content.
    RowLayout {
        id: actionBar

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        anchors.topMargin: Theme.spacingSmall
        spacing: Theme.spacing

        Item {
            Layout.fillWidth: true
        }

        ToolbarButton {
            id: actionsButton

            objectName: "skillActionsButton"
            text: screen.actionsText
            symbol: "ellipsis.circle"
            help: screen.actionsText
            checked: actionsMenu.visible
            onClicked: {
                if (actionsMenu.visible) {
                    actionsMenu.close();
                    return;
                }
                actionsMenu.openedFromKeyboard = actionsButton.clickedFromKeyboard;
                actionsMenu.popup(actionsButton, 0, actionsButton.height);
            }
        }
    }

    KeyboardMenu {
        id: actionsMenu

        objectName: "skillActionsMenu"
        padding: Theme.menuPadding

        background: Rectangle {
            implicitWidth: Theme.menuWidth
            radius: Theme.cardRadius
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline
        }

        AccountMenuItem {
            objectName: "editSkillEntry"
            text: screen.editText
            symbol: "square.and.pencil"
            enabled: !screen.isArchived
            onTriggered: screen.edit()
        }

        AccountMenuItem {
            objectName: "archiveSkillEntry"
            text: screen.archiveText
            symbol: "archivebox"
            enabled: !screen.isArchived
            onTriggered: confirm.shown = true
        }
    }

    VerticalScrollView {
        id: scroll

        anchors.top: actionBar.bottom
        anchors.topMargin: Theme.spacingSmall
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingLarge

            Notice {
                Layout.fillWidth: true
                visible: root.model !== null && root.model.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.model ? root.model.errorMessage : ""
            }

            Notice {
                objectName: "archivedNotice"
                Layout.fillWidth: true
                visible: screen.isArchived
                symbol: "archivebox"
                color: Theme.emberText
                text: screen.archivedNotice
            }

            FormSection {
                Layout.fillWidth: true
                header: screen.currentRevisionHeader

                Repeater {
                    model: screen.definition

                    SkillDefinitionBlock {
                        required property string label
                        required property string value

                        Layout.fillWidth: true
                        title: label
                        text: value
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: screen.historyHeader
                footer: screen.historyFooter

                Repeater {
                    model: screen.historyRows

                    ColumnLayout {
                        id: revision

                        required property string title
                        required property bool missing
                        required property LabelValueListModel definition
                        required property string caption
                        property bool open: false

                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall

                        CaptionText {
                            Layout.fillWidth: true
                            visible: revision.missing
                            wrapMode: Text.Wrap
                            text: revision.title
                        }

                        DisclosureButton {
                            visible: !revision.missing
                            text: revision.title
                            open: revision.open
                            onClicked: revision.open = !revision.open
                        }

                        Repeater {
                            model: revision.open ? revision.definition : null

                            SkillDefinitionBlock {
                                required property string label
                                required property string value

                                Layout.fillWidth: true
                                title: label
                                text: value
                            }
                        }

                        CaptionText {
                            Layout.fillWidth: true
                            visible: revision.open
                            wrapMode: Text.Wrap
                            text: revision.caption
                        }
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
