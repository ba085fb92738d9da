pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections
import Kovs.Delegation

// Which Kovs a Kov may hand bounded tasks to: the switch, All or Selected, the chosen Kovs, and Save.
// After a failed load the error offers "Try again", and nothing can be saved until the settings are read.
Item {
    id: root

    required property DelegationFeature feature
    property PanelRouter panels
    // A model made elsewhere (scenes, tests), shown instead of the panel's own.
    property KovDelegationModel model
    property string kovName
    readonly property KovDelegationScreen screen: panelScreen

    KovDelegationScreen {
        id: panelScreen
    }

    Component.onCompleted: {
        if (root.feature && root.panels)
            panelScreen.open(root.feature, root.panels);
        else if (root.model)
            panelScreen.show(root.model, root.kovName);
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge

        ColumnLayout {
            id: column

            readonly property KovDelegationModel settings: panelScreen.model

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingXLarge

            RowLayout {
                objectName: "delegationError"
                visible: column.settings !== null && column.settings.errorMessage.length > 0
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Notice {
                    Layout.fillWidth: true
                    symbol: "exclamationmark.triangle"
                    color: Theme.alert
                    pointSize: Theme.bodySize
                    text: column.settings ? column.settings.errorMessage : ""
                }

                SecondaryButton {
                    objectName: "delegationRetry"
                    visible: column.settings !== null && column.settings.canRetryLoad
                    text: panelScreen.tryAgainText
                    onClicked: panelScreen.retryLoad()
                }
            }

            FormSection {
                Layout.fillWidth: true
                footer: column.settings ? column.settings.footerText : ""

                SettingsCheckBox {
                    objectName: "delegationSwitch"
                    Layout.fillWidth: true
                    text: panelScreen.switchTitle
                    checked: column.settings !== null && column.settings.enabled
                    Accessible.description: panelScreen.switchHint
                    onToggled: {
                        if (column.settings)
                            column.settings.enabled = checked;
                    }
                }
            }

            FormSection {
                objectName: "delegationModes"
                visible: panelScreen.showsModes
                Layout.fillWidth: true
                header: panelScreen.modesHeader

                AccessChoiceRow {
                    objectName: "delegationAll"
                    Layout.fillWidth: true
                    selected: column.settings !== null && column.settings.selectsAll
                    title: panelScreen.allTitle
                    detail: panelScreen.allDetail
                    onClicked: panelScreen.chooseAll()
                }

                AccessChoiceRow {
                    objectName: "delegationSelected"
                    Layout.fillWidth: true
                    selected: column.settings !== null && !column.settings.selectsAll
                    title: panelScreen.selectedTitle
                    detail: panelScreen.selectedDetail
                    onClicked: panelScreen.chooseSelected()
                }
            }

            FormSection {
                objectName: "delegationList"
                visible: panelScreen.showsList
                Layout.fillWidth: true
                header: panelScreen.listHeader
                footer: panelScreen.listFooter

                Repeater {
                    model: panelScreen.candidates

                    TapRow {
                        id: candidate

                        required property string kovId
                        required property string name
                        required property bool selected

                        objectName: "delegationCandidate"
                        Layout.fillWidth: true
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: candidate.selected
                        Accessible.name: candidate.name
                        onClicked: panelScreen.toggle(candidate.kovId)

                        contentItem: RowLayout {
                            spacing: Theme.spacingSmall

                            Icon {
                                name: candidate.selected ? "checkmark.circle.fill" : "circle"
                                size: Theme.iconMedium
                                color: candidate.selected ? Theme.emberText : Theme.muted
                            }

                            BodyText {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: candidate.name
                            }
                        }
                    }
                }

                CaptionText {
                    visible: column.settings !== null && column.settings.hint.length > 0
                    Layout.fillWidth: true
                    color: Theme.emberText
                    font.pointSize: Theme.footnoteSize
                    text: column.settings ? column.settings.hint : ""
                }

                CaptionText {
                    visible: panelScreen.droppedText.length > 0
                    Layout.fillWidth: true
                    font.pointSize: Theme.footnoteSize
                    text: panelScreen.droppedText
                }
            }

            Notice {
                visible: column.settings !== null && column.settings.notice.length > 0
                Layout.fillWidth: true
                symbol: "checkmark.circle"
                color: Theme.text
                text: column.settings ? column.settings.notice : ""
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Item {
                    Layout.fillWidth: true
                }

                Spinner {
                    visible: column.settings !== null && column.settings.isSaving
                    size: Theme.spinnerSmall
                }

                PrimaryButton {
                    objectName: "delegationSave"
                    text: panelScreen.saveText
                    enabled: column.settings !== null && column.settings.canSave
                    FocusKeeper.saves: true
                    onClicked: panelScreen.save()
                }
            }
        }
    }
}
