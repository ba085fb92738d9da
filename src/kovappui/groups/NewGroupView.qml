import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// The new group in the main area: its title bar, as a Kov's conversation and the New Kov panel have, over the
// group editor for the draft group, at most a form's width, centred.
Item {
    id: root

    // The draft group's editor.
    required property GroupEditorModel editor
    // Escape cancels the new group (no side panel or question stands in front of it).
    property bool cancelsOnEscape: true
    readonly property string title: GroupPresentation.newGroupTitle

    // Cancel (or Escape) and Create group, which the window carries out.
    signal cancelRequested
    signal saveRequested

    objectName: "newGroupView"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        HeadingText {
            objectName: "newGroupTitle"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.barHeight
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            verticalAlignment: Text.AlignVCenter
            text: root.title
        }

        Hairline {
        }

        GroupEditorForm {
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(root.width, Theme.wideFormWidth)
            editor: root.editor
            cancelsOnEscape: root.cancelsOnEscape
            onCancelRequested: root.cancelRequested()
            onSaveRequested: root.saveRequested()
        }
    }
}
