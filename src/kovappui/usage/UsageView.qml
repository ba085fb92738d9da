import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Usage

// The Usage panel: the month switch, the month, the total cost, the steps, the failure sentence of the last
// load, then a spinner, the empty-month sentence or the ranked breakdowns with bars, and the note that
// usage is not billed. The month on show loads each time the panel is shown.
Item {
    id: root

    // The account's usage; null while the account's models are not made yet.
    required property UsageModel model
    // The account's model catalogue, which names the rows' models; none in a scene without one.
    property ModelCatalogModel catalog
    // A still likeness shows the usage it was given and asks for nothing.
    property bool snapshotMode: false

    UsageScreen {
        id: screen

        model: root.model
        catalog: root.catalog
    }

    onModelChanged: {
        if (!root.snapshotMode)
            screen.load();
    }
    Component.onCompleted: {
        if (!root.snapshotMode)
            screen.load();
    }

    VerticalScrollView {
        id: scroll

        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroll.availableWidth - 2 * Theme.spacingLarge
            spacing: Theme.spacingLarge + Theme.spacingHair

            // The month switch.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: switchRow.implicitHeight + 2 * Theme.spacingHair
                radius: Theme.controlRadius
                color: Theme.inset
                border.width: Theme.lineWidth
                border.color: Theme.hairline
                Accessible.role: Accessible.PageTabList
                Accessible.name: screen.monthSwitchLabel

                RowLayout {
                    id: switchRow

                    anchors.fill: parent
                    anchors.margins: Theme.spacingHair
                    spacing: 0

                    MonthSegment {
                        objectName: "thisMonth"
                        Layout.fillWidth: true
                        text: screen.thisMonth
                        selected: !screen.isShowingPrevious
                        onClicked: screen.select(false)
                    }

                    MonthSegment {
                        objectName: "lastMonth"
                        Layout.fillWidth: true
                        text: screen.lastMonth
                        selected: screen.isShowingPrevious
                        onClicked: screen.select(true)
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingHair

                CaptionText {
                    text: screen.monthTitle
                    font.pointSize: Theme.calloutSize
                }

                BodyText {
                    objectName: "usageTotal"
                    visible: screen.showsTotals
                    text: screen.totalText
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.displaySize
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    Accessible.name: screen.costAccessible
                }

                CaptionText {
                    visible: screen.showsTotals
                    text: screen.stepsText
                    font.pointSize: Theme.calloutSize
                }
            }

            Notice {
                Layout.fillWidth: true
                visible: screen.errorMessage.length > 0
                symbol: "exclamationmark.triangle"
                text: screen.errorMessage
                color: Theme.alert
            }

            Spinner {
                visible: screen.report === UsageScreen.Spinner
                size: Theme.spinnerLarge
            }

            BodyText {
                Layout.fillWidth: true
                visible: screen.report === UsageScreen.EmptyMonth
                text: screen.emptyMonth
                color: Theme.muted
                font.pointSize: Theme.calloutSize
            }

            UsageBreakdown {
                Layout.fillWidth: true
                title: screen.byKov
                rows: screen.kovRows
            }

            UsageBreakdown {
                Layout.fillWidth: true
                title: screen.byModel
                rows: screen.modelRows
            }

            UsageBreakdown {
                Layout.fillWidth: true
                title: screen.byFeature
                rows: screen.featureRows
            }

            UsageBreakdown {
                Layout.fillWidth: true
                title: screen.mcpCalls
                rows: screen.mcpRows
            }

            Notice {
                Layout.fillWidth: true
                symbol: "info.circle"
                text: root.model ? root.model.notBillingNote : ""
            }
        }
    }
}
