import QtQuick
import Kovs

// The heading above the archived Kovs in the sidebar; the active Kovs have none.
Item {
    id: root

    required property string section

    height: root.section === "true" ? label.implicitHeight + Theme.spacingLarge : 0
    visible: root.section === "true"

    CaptionText {
        id: label

        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.spacingSmall
        anchors.bottomMargin: Theme.spacingTight
        text: MainWindowPresentation.archivedSection
        font.family: Theme.monoFamily
        Accessible.role: Accessible.Heading
    }
}
