import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Schedule

// One run of a routine's history: when, its status in words and as a bar, why it failed, waits or was
// skipped, and "Open run" when it has a conversation run.
ColumnLayout {
    id: root

    required property string runId
    required property string when
    required property string statusText
    required property string detail
    required property bool hasRun
    required property real fraction
    required property int barStyle
    required property int tone
    required property string accessible
    // The words of "Open run".
    property RoutineDetailScreen words

    signal openRun

    spacing: Theme.spacingTight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.accessible

    // The time keeps its line; a long status wraps under its own right edge.
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        BodyText {
            Layout.alignment: Qt.AlignTop
            text: root.when
            font.family: Theme.monoFamily
            font.pointSize: Theme.calloutSize
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }

        CaptionText {
            objectName: "runStatus"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.statusText
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            font.family: Theme.monoFamily
            color: root.tone === RunTone.Pass ? Theme.pass : root.tone === RunTone.Alert ? Theme.alert : root.tone === RunTone.Accent ? Theme.emberText : Theme.muted
            Accessible.ignored: true
        }
    }

    ThinBar {
        Layout.fillWidth: true
        // As wide as the row, never wider.
        implicitWidth: 0
        implicitHeight: Theme.barThickness
        fraction: root.fraction
        barStyle: root.barStyle
    }

    BodyText {
        Layout.fillWidth: true
        visible: root.detail.length > 0
        text: root.detail
        color: Theme.muted
        font.pointSize: Theme.footnoteSize
        Accessible.ignored: true
    }

    LinkButton {
        objectName: "openRunButton"
        visible: root.hasRun
        text: root.words ? root.words.text("openRun") : ""
        Accessible.description: root.words ? root.words.text("openRunHint") : ""
        onClicked: root.openRun()
    }
}
