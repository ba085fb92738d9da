import QtQuick
import QtQuick.Layouts
import Kovs.Theme

// One argument of an MCP call being edited: its key, then its text in a field that grows from one line to
// eight as the text does.
ColumnLayout {
    id: root

    required property string key
    property string text

    signal edited(string value)

    function takeFocus() {
        editor.textArea.forceActiveFocus(Qt.TabFocusReason);
    }

    spacing: Theme.spacingHair

    CaptionText {
        text: root.key
        font.pointSize: Theme.captionSize
        font.family: Theme.monoFamily
    }

    WorkbenchEditor {
        id: editor

        objectName: "approvalArgumentEditor"
        Layout.fillWidth: true
        Layout.maximumHeight: 8 * metrics.lineSpacing + editor.textArea.topPadding + editor.textArea.bottomPadding
        minimumHeight: metrics.lineSpacing + editor.textArea.topPadding + editor.textArea.bottomPadding
        text: root.text
        placeholderText: root.key
        accessibleName: root.key
        textArea.font.family: Theme.monoFamily
        textArea.font.pointSize: Theme.calloutSize
        onEdited: value => root.edited(value)
    }

    FontMetrics {
        id: metrics

        font.family: Theme.monoFamily
        font.pointSize: Theme.calloutSize
    }
}
