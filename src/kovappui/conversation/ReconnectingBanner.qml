import QtQuick
import Kovs.Theme
import Kovs.Conversation

// One line while the live connection is being restored: a spinner, the notice and "Retry now". The still
// likeness shows the circular arrows and "Retry now" as plain text.
NoticeRow {
    id: root

    property string retryTitle
    property bool snapshotMode: false

    signal retryNow

    symbol: "arrow.triangle.2.circlepath"
    busy: !snapshotMode
    monospaced: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    LinkButton {
        objectName: "retryNow"
        visible: !root.snapshotMode
        text: root.retryTitle
        onClicked: root.retryNow()
    }

    CaptionText {
        visible: root.snapshotMode
        text: root.retryTitle
        color: Theme.emberText
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }
}
