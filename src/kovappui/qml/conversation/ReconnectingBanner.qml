import QtQuick
import QtQuick.Layouts
import Kovs

// One line while the live connection is being restored: a spinner, the notice and "Retry now".
RowLayout {
    id: root

    property string text
    property string retryTitle
    property bool snapshotMode: false

    signal retryNow

    spacing: Theme.spacingSmall
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Spinner {
        visible: !root.snapshotMode
        size: Theme.spinnerSmall
    }

    Icon {
        visible: root.snapshotMode
        name: "arrow.triangle.2.circlepath"
        size: Theme.iconMedium
        color: Theme.muted
    }

    CaptionText {
        Layout.fillWidth: true
        text: root.text
        font.family: Theme.monoFamily
        Accessible.ignored: true
    }

    LinkButton {
        Layout.leftMargin: Theme.spacingSmall
        visible: !root.snapshotMode
        text: root.retryTitle
        onClicked: root.retryNow()
    }

    CaptionText {
        Layout.leftMargin: Theme.spacingSmall
        visible: root.snapshotMode
        text: root.retryTitle
        color: Theme.emberText
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }
}
