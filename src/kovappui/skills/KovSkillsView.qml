pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Skills

// One Kov's skills: the assigned ones with Unassign, the others with Assign.
Item {
    id: root

    property KovSkillsModel model
    // The skills have loaded: until then the keys wait in the panel for an Assign.
    readonly property bool loaded: root.model !== null && !root.model.isLoading

    KovSkillsScreen {
        id: screen

        model: root.model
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
            spacing: Theme.spacingLarge

            Notice {
                Layout.fillWidth: true
                visible: root.model !== null && root.model.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: root.model ? root.model.errorMessage : ""
            }

            FormSection {
                Layout.fillWidth: true
                header: screen.assignedHeader
                footer: screen.footer

                CaptionText {
                    visible: screen.assigned.count === 0
                    text: screen.noneAssigned
                }

                // qmllint disable unqualified
                Repeater {
                    model: screen.assigned

                    RowLayout {
                        id: assignedRow

                        required property string skillId
                        required property string name
                        required property string status
                        required property bool isArchived
                        required property bool busy

                        Layout.fillWidth: true

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingHair

                            BodyText {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: assignedRow.name
                            }

                            CaptionText {
                                Layout.fillWidth: true
                                text: assignedRow.status
                                color: assignedRow.isArchived ? Theme.emberText : Theme.muted
                            }
                        }

                        SecondaryButton {
                            text: screen.unassignText
                            enabled: !assignedRow.busy
                            onClicked: screen.unassign(assignedRow.skillId)
                        }
                    }
                }
                // qmllint enable unqualified
            }

            FormSection {
                Layout.fillWidth: true
                header: screen.availableHeader

                CaptionText {
                    visible: screen.available.count === 0
                    text: screen.noneAvailable
                }

                // qmllint disable unqualified
                Repeater {
                    model: screen.available

                    RowLayout {
                        id: availableRow

                        required property string skillId
                        required property string name
                        required property string description
                        required property bool busy

                        Layout.fillWidth: true

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingHair

                            BodyText {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: availableRow.name
                            }

                            // The description in one line; the panel shows no more of it.
                            CaptionText {
                                Layout.fillWidth: true
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                                textFormat: Text.PlainText
                                text: availableRow.description
                            }
                        }

                        SecondaryButton {
                            text: screen.assignText
                            enabled: !availableRow.busy
                            onClicked: screen.assign(availableRow.skillId)
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
