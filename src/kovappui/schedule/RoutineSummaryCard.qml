pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Schedule

// What a routine does and when, as a card of labelled rows: the review step shows it for the routine about
// to be saved, a routine's detail for the saved one. `summary` is RoutinePresentation::summaryValues() of
// a routine's summary; the texts come ready-made. A row's value can be selected and copied.
Rectangle {
    id: root

    required property routineSummary summary

    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.inset
    border.width: Theme.lineWidth
    border.color: Theme.hairline

    component SummaryRow: ColumnLayout {
        id: summaryRow

        property string label
        property string value

        Layout.fillWidth: true
        spacing: Theme.spacingLine
        Accessible.role: Accessible.StaticText
        Accessible.name: summaryRow.label + ": " + summaryRow.value

        CaptionText {
            Layout.fillWidth: true
            text: summaryRow.label
            Accessible.ignored: true
        }

        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.pointSize: Theme.calloutSize
            color: Theme.text
            selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
            selectedTextColor: Theme.text
            text: summaryRow.value
            Accessible.ignored: true
        }
    }

    component TextBlock: ColumnLayout {
        id: block

        property string label
        property var lines: []
        property string emptyLine
        property real linePointSize: Theme.calloutSize

        Layout.fillWidth: true
        spacing: Theme.spacingHair
        Accessible.role: Accessible.StaticText
        Accessible.name: [block.label].concat(block.lines.length > 0 ? block.lines : [block.emptyLine]).join(", ")

        CaptionText {
            Layout.fillWidth: true
            text: block.label
            Accessible.ignored: true
        }

        BodyText {
            Layout.fillWidth: true
            visible: block.lines.length === 0 && block.emptyLine.length > 0
            font.pointSize: block.linePointSize
            text: block.emptyLine
            Accessible.ignored: true
        }

        Repeater {
            model: block.lines

            BodyText {
                required property string modelData

                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pointSize: block.linePointSize
                text: modelData
                Accessible.ignored: true
            }
        }
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.cardRowSpacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Icon {
                name: "clock"
                size: Theme.iconMedium
                color: Theme.text
            }

            HeadingText {
                objectName: "summaryTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                textFormat: Text.PlainText
                text: root.summary.routineName
            }
        }

        SummaryRow {
            label: RoutinePresentation.kovLabel
            value: root.summary.kovName
        }

        SummaryRow {
            label: root.summary.workLabel
            value: root.summary.workText
        }

        SummaryRow {
            label: RoutinePresentation.timezoneLabel
            value: root.summary.timezone
        }

        SummaryRow {
            objectName: "summaryFrequency"
            label: RoutinePresentation.frequencyLabel
            value: root.summary.frequencyText
        }

        TextBlock {
            objectName: "summaryNextRuns"
            label: RoutinePresentation.nextRunsLabel
            lines: root.summary.nextRuns
            emptyLine: RoutinePresentation.noUpcomingRun
        }

        TextBlock {
            objectName: "summaryDst"
            visible: lines.length > 0
            label: RoutinePresentation.dstLabel
            lines: root.summary.dstNotes
            linePointSize: Theme.footnoteSize
        }

        SummaryRow {
            label: RoutinePresentation.budgetLabel
            value: root.summary.budgetText
        }

        SummaryRow {
            label: RoutinePresentation.notificationsLabel
            value: root.summary.notifyText
        }
    }
}
