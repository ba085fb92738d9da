pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Skills

// The skill library: New skill, the archived switch, and one row per skill that opens its detail.
Item {
    id: root

    required property SkillsFeature feature
    property PanelRouter panels

    SkillsScreen {
        id: screen

        feature: root.feature
        panels: root.panels
    }

    // The panel's action bar, pinned above the list.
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

        SecondaryButton {
            objectName: "newSkillButton"
            text: screen.newSkillText
            Accessible.name: screen.newSkillText
            onClicked: screen.newSkill()
        }
    }

    Spinner {
        objectName: "skillsFirstLoad"
        z: 1
        anchors.centerIn: scroll
        visible: screen.showsFirstLoad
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

            FormSection {
                Layout.fillWidth: true
                footer: screen.aboutText

                SettingsCheckBox {
                    objectName: "showArchived"
                    text: screen.showArchivedText
                    checked: screen.model ? screen.model.includeArchived : false
                    onToggled: screen.setIncludeArchived(checked)
                }
            }

            Notice {
                Layout.fillWidth: true
                visible: screen.model !== null && screen.model.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: screen.model ? screen.model.errorMessage : ""
            }

            FormSection {
                Layout.fillWidth: true

                CaptionText {
                    Layout.fillWidth: true
                    visible: screen.showsEmptyState
                    wrapMode: Text.Wrap
                    text: screen.emptyText
                }

                // qmllint disable unqualified
                Repeater {
                    model: screen.rows

                    TapRow {
                        id: row

                        required property string skillId
                        required property string name
                        required property string description
                        required property string revision
                        required property string badge
                        required property string accessible

                        Layout.fillWidth: true
                        Accessible.name: row.accessible
                        onClicked: screen.openSkill(row.skillId)

                        contentItem: ColumnLayout {
                            spacing: Theme.spacingHair

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacingSmall

                                HeadingText {
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: row.name
                                }

                                CaptionText {
                                    visible: row.badge.length > 0
                                    color: Theme.emberText
                                    text: row.badge
                                }
                            }

                            CaptionText {
                                Layout.fillWidth: true
                                visible: row.description.length > 0
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                font.pointSize: Theme.footnoteSize
                                text: row.description
                            }

                            CaptionText {
                                Layout.fillWidth: true
                                text: row.revision
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
