import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.ModelChoice

// The Kov editor's model section: automatic choice or one pinned model from the catalogue. Each click is
// one call on the choice model; saving belongs to the editor. While a model is being chosen the catalogue's
// models show under the choice (a loading line until the catalogue is there), with the warning when the
// pinned model is no longer offered.
ColumnLayout {
    id: root

    required property ModelChoiceModel model

    spacing: Theme.cardRowSpacing
    // The catalogue is fetched the first time an editor shows its model section, and kept for the sign-in.
    Component.onCompleted: {
        if (root.model.catalog)
            root.model.catalog.loadIfNeeded();
    }

    ChoiceRow {
        objectName: "automaticChoice"
        Layout.fillWidth: true
        selected: root.model.isAutomatic
        title: ModelSectionPresentation.automaticTitle
        detail: ModelSectionPresentation.automaticExplanation
        extra: root.model.automaticModelsText
        onClicked: root.model.selectAutomatic()
    }

    ChoiceRow {
        objectName: "pinnedChoice"
        Layout.fillWidth: true
        selected: !root.model.isAutomatic
        title: ModelSectionPresentation.pinnedTitle
        detail: ModelSectionPresentation.pinnedExplanation
        onClicked: root.model.selectChooseModel()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.choiceIndent
        visible: !root.model.isAutomatic
        spacing: Theme.spacingSmall

        RowLayout {
            id: loadingLine

            readonly property string catalogError: root.model.catalog ? root.model.catalog.errorMessage : ""

            objectName: "catalogLoadingLine"
            visible: !root.model.isCatalogLoaded
            spacing: Theme.spacingSmall

            Spinner {
                objectName: "catalogSpinner"
                visible: ModelSectionPresentation.showsLoadingSpinner(loadingLine.catalogError)
                size: Theme.spinnerSmall
            }

            CaptionText {
                Layout.fillWidth: true
                text: ModelSectionPresentation.loadingLine(loadingLine.catalogError)
                color: loadingLine.catalogError.length > 0 ? Theme.alert : Theme.muted
            }

            SecondaryButton {
                objectName: "catalogRetry"
                visible: ModelSectionPresentation.showsRetry(loadingLine.catalogError) && root.model.catalog !== null
                text: ModelSectionPresentation.retryTitle
                onClicked: root.model.catalog.load()
            }
        }

        // qmllint disable unqualified
        Repeater {
            model: root.model.models

            ModelOptionRow {
                id: option

                Layout.fillWidth: true
                selected: ModelSectionPresentation.isModelSelected(root.model.isAutomatic, root.model.pinnedModelId, option.modelId)
                onClicked: root.model.select(option.modelId)
            }
        }
        // qmllint enable unqualified

        Notice {
            Layout.fillWidth: true
            visible: root.model.showsMissingPinnedWarning
            symbol: "exclamationmark.triangle"
            text: ModelSectionPresentation.missingPinnedWarning
            color: Theme.emberText
        }
    }

    Notice {
        Layout.fillWidth: true
        visible: root.model.errorMessage.length > 0
        symbol: "exclamationmark.triangle.fill"
        text: root.model.errorMessage
        color: Theme.alert
        Accessible.name: ModelSectionPresentation.errorAccessible(root.model.errorMessage)
    }

    Notice {
        Layout.fillWidth: true
        symbol: "info.circle"
        text: ModelSectionPresentation.unchangedNote
    }
}
