pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs

// What a saved routine does and when, as labelled rows: the summary's texts come ready-made (routineName,
// kovName, workLabel, workText, timezone, frequencyText, nextRuns, dstNotes, budgetText, notifyText). A
// row's value can be selected and copied.
ColumnLayout {
    id: root

    property var summary: ({})
    // The labels' words.
    property RoutineDetailScreen words

    spacing: Theme.spacingCompact

    component SummaryRow: ColumnLayout {
        id: row

        property string label
        property string value

        Layout.fillWidth: true
        spacing: Theme.spacingHair
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label + ": " + row.value

        CaptionText {
            Layout.fillWidth: true
            text: row.label
            color: Theme.muted
        }

        TextEdit {
            Layout.fillWidth: true
            text: row.value
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            color: Theme.text
            selectionColor: Theme.ember
            selectedTextColor: Theme.onEmber
            font.pointSize: Theme.calloutSize
            activeFocusOnTab: false
            Accessible.ignored: true
        }
    }

    component LinesBlock: ColumnLayout {
        id: block

        property string label
        property var lines: []
        property string emptyText
        property real pointSize: Theme.calloutSize

        Layout.fillWidth: true
        spacing: Theme.spacingHair
        Accessible.role: Accessible.StaticText
        Accessible.name: block.label + ": " + (block.lines.length > 0 ? block.lines.join(", ") : block.emptyText)

        CaptionText {
            Layout.fillWidth: true
            text: block.label
            color: Theme.muted
        }

        BodyText {
            Layout.fillWidth: true
            visible: block.lines.length === 0 && block.emptyText.length > 0
            text: block.emptyText
            font.pointSize: block.pointSize
        }

        Repeater {
            model: block.lines

            BodyText {
                required property string modelData

                Layout.fillWidth: true
                text: modelData
                font.pointSize: block.pointSize
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingTight

        Icon {
            name: "clock"
            size: Theme.iconSmall
            color: Theme.text
        }

        HeadingText {
            Layout.fillWidth: true
            text: root.summary.routineName ?? ""
        }
    }

    SummaryRow {
        label: root.words ? root.words.text("kov") : ""
        value: root.summary.kovName ?? ""
    }

    SummaryRow {
        label: root.summary.workLabel ?? ""
        value: root.summary.workText ?? ""
    }

    SummaryRow {
        label: root.words ? root.words.text("timeZone") : ""
        value: root.summary.timezone ?? ""
    }

    SummaryRow {
        label: root.words ? root.words.text("frequency") : ""
        value: root.summary.frequencyText ?? ""
    }

    LinesBlock {
        label: root.words ? root.words.text("nextRuns") : ""
        lines: root.summary.nextRuns ?? []
        emptyText: root.words ? root.words.text("noUpcomingRun") : ""
    }

    LinesBlock {
        visible: (root.summary.dstNotes ?? []).length > 0
        label: root.words ? root.words.text("daylightSaving") : ""
        lines: root.summary.dstNotes ?? []
        pointSize: Theme.footnoteSize
    }

    SummaryRow {
        label: root.words ? root.words.text("budget") : ""
        value: root.summary.budgetText ?? ""
    }

    SummaryRow {
        label: root.words ? root.words.text("notifications") : ""
        value: root.summary.notifyText ?? ""
    }
}
