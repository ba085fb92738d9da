import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.ModelChoice

// One catalogue model to pin: its mark, name, speed and cost, description, feature chips and retirement
// notice, on an inset card with an ember edge while it is the one picked.
TapRow {
    id: root

    required property string modelId
    required property string displayName
    required property string description
    required property string speedLabel
    required property string costSymbols
    required property string costAccessibility
    required property var featureLabels
    required property string deprecationText
    property bool selected: false

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: ModelSectionPresentation.modelAccessibilityLabel(displayName, speedLabel, costAccessibility, featureLabels, description)

    background: Rectangle {
        radius: Theme.controlRadius
        color: Theme.inset
        border.width: Theme.lineWidth
        border.color: root.selected ? Theme.ember : Theme.hairline

        FocusRing {
            baseRadius: Theme.controlRadius
            visible: root.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: Theme.cardRowSpacing

        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Theme.spacingSmall
            Layout.leftMargin: Theme.spacingSmall
            name: root.selected ? "checkmark.circle.fill" : "circle"
            size: Theme.iconMedium
            color: root.selected ? Theme.emberText : Theme.muted
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingSmall
            Layout.bottomMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            spacing: Theme.spacingHair

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingCompact

                BodyText {
                    Layout.fillWidth: true
                    text: root.displayName
                    font.pointSize: Theme.calloutSize
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }

                CaptionText {
                    text: root.speedLabel
                    font.pointSize: Theme.captionSize
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }

                CaptionText {
                    text: root.costSymbols
                    font.pointSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }
            }

            CaptionText {
                Layout.fillWidth: true
                visible: root.description.length > 0
                text: root.description
                Accessible.ignored: true
            }

            Flow {
                Layout.fillWidth: true
                visible: root.featureLabels.length > 0
                spacing: Theme.spacingTight

                Repeater {
                    model: root.featureLabels

                    Chip {
                        required property string modelData

                        text: modelData
                    }
                }
            }

            CaptionText {
                Layout.fillWidth: true
                visible: root.deprecationText.length > 0
                text: root.deprecationText
                color: Theme.emberText
                font.pointSize: Theme.captionSize
                Accessible.ignored: true
            }
        }
    }
}
