pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// One GitHub account's grant for a Kov: whether the Kov may use it, which repositories (behind a
// disclosure, fetched when shown) and which operations, then Remove access and Save. Every value comes
// from the screen's section row; every control calls the screen.
FormSection {
    id: root

    required property KovConnectionsScreen screen
    required property string connectionId
    required property string accountLabel
    required property string statusLine
    required property bool grantEnabled
    required property bool toggleLocked
    required property bool loadingRepositories
    required property string repositoriesTitle
    required property bool showsNoRepository
    required property var repositories
    required property var operations
    required property string validation
    required property string error
    required property bool hasGrant
    required property bool busy
    required property bool canSave

    property bool repositoriesShown: false

    footer: screen.sectionFooter

    // The account in two lines beside its tick: its label, then the provider and its state.
    SettingsCheckBox {
        id: accessToggle

        objectName: "accessToggle"
        Layout.fillWidth: true
        text: root.accountLabel
        checked: root.grantEnabled
        enabled: !root.toggleLocked
        Accessible.name: root.accountLabel + ", " + root.statusLine
        Accessible.description: root.screen.accessHint
        onToggled: root.screen.setEnabled(root.connectionId, checked)

        contentItem: ColumnLayout {
            spacing: Theme.spacingHair / 2
            opacity: accessToggle.enabled ? 1 : Theme.disabledOpacity

            BodyText {
                Layout.fillWidth: true
                Layout.leftMargin: accessToggle.indicator.width + accessToggle.spacing
                text: root.accountLabel
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                Layout.leftMargin: accessToggle.indicator.width + accessToggle.spacing
                text: root.statusLine
                Accessible.ignored: true
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: root.grantEnabled
        spacing: Theme.spacingSmall

        RowLayout {
            visible: root.loadingRepositories
            spacing: Theme.spacingSmall

            Spinner {
                size: Theme.spinnerSmall
            }

            CaptionText {
                text: root.screen.loadingRepositoriesText
            }
        }

        TapRow {
            objectName: "repositoriesDisclosure"
            Layout.fillWidth: true
            Accessible.role: Accessible.Button
            Accessible.name: root.repositoriesTitle
            onClicked: {
                root.repositoriesShown = !root.repositoriesShown;
                if (root.repositoriesShown)
                    root.screen.showRepositories(root.connectionId);
            }

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                Icon {
                    name: root.repositoriesShown ? "chevron.down" : "chevron.right"
                    size: Theme.iconSmall
                    color: Theme.muted
                }

                BodyText {
                    Layout.fillWidth: true
                    text: root.repositoriesTitle
                    Accessible.ignored: true
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            visible: root.repositoriesShown
            spacing: Theme.spacingTight

            CaptionText {
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                visible: root.showsNoRepository
                text: root.screen.noRepositoryText
                wrapMode: Text.WordWrap
            }

            // One row per name; a row reads its name afresh, so a tick keeps the rows (and the keyboard) in place.
            Repeater {
                model: root.repositories.length

                TapRow {
                    id: repository

                    required property int index
                    readonly property var entry: root.repositories[index] ?? {
                        "name": "",
                        "chosen": false,
                        "available": true
                    }

                    objectName: "repositoryRow"
                    Layout.fillWidth: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: entry.chosen
                    Accessible.name: entry.name
                    onClicked: root.screen.toggleRepository(root.connectionId, repository.entry.name)

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        Icon {
                            name: repository.entry.chosen ? "checkmark.circle.fill" : "circle"
                            size: Theme.iconMedium
                            color: repository.entry.chosen ? Theme.emberText : Theme.muted
                        }

                        BodyText {
                            text: repository.entry.name
                            Accessible.ignored: true
                        }

                        CaptionText {
                            visible: !repository.entry.available
                            text: root.screen.notVisibleText
                            color: Theme.emberText
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        Repeater {
            model: root.operations.length

            SettingsCheckBox {
                id: operation

                required property int index
                readonly property var entry: root.operations[index] ?? {
                    "operation": "",
                    "label": "",
                    "on": false
                }

                objectName: "operationToggle"
                Layout.fillWidth: true
                text: entry.label
                checked: entry.on
                onToggled: root.screen.toggleOperation(root.connectionId, operation.entry.operation)
            }
        }

        CaptionText {
            objectName: "validationText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: root.validation.length > 0
            text: root.validation
            color: Theme.emberText
            wrapMode: Text.WordWrap
        }
    }

    Notice {
        objectName: "grantError"
        Layout.fillWidth: true
        visible: root.error.length > 0
        symbol: "exclamationmark.triangle"
        text: root.error
        color: Theme.alert
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        DestructiveButton {
            objectName: "removeAccessButton"
            visible: root.hasGrant
            enabled: !root.busy
            text: root.screen.removeAccessTitle
            onClicked: root.screen.removeAccess(root.connectionId)
        }

        Item {
            Layout.fillWidth: true
        }

        Spinner {
            visible: root.busy
            size: Theme.spinnerSmall
        }

        PrimaryButton {
            objectName: "saveGrantButton"
            enabled: root.canSave
            FocusKeeper.saves: true
            text: root.screen.saveTitle
            onClicked: root.screen.save(root.connectionId)
        }
    }
}
