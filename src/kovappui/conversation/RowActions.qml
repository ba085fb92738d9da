import QtQuick
import Kovs.Conversation

// The buttons of a message's meta row that only some rows offer, as components for the row's loaders, so
// that each is made only for a row that offers it: a transcript makes a row each time one scrolls into
// view, and hidden buttons were most of what it made. They live in a file without bound components: a
// Loader cannot make a bound component (Qt 6.4).
QtObject {
    id: root

    required property MessageRowPresentation row

    signal scheduleRequested
    signal saveAsSkillRequested
    signal showContextRequested

    // Unbound, the components read this object by its id, which qmllint takes for unqualified access.
    // qmllint disable unqualified
    readonly property Component sendAgain: MetaButton {
        objectName: "sendAgainButton"
        text: root.row.sendAgainText
        onClicked: root.row.sendAgain()
    }

    readonly property Component schedule: MetaButton {
        objectName: "scheduleButton"
        text: root.row.scheduleText
        hint: root.row.scheduleHint
        onClicked: root.scheduleRequested()
    }

    readonly property Component saveAsSkill: MetaButton {
        objectName: "saveAsSkillButton"
        text: root.row.saveAsSkillText
        hint: root.row.saveAsSkillHint
        onClicked: root.saveAsSkillRequested()
    }

    readonly property Component showContext: MetaButton {
        objectName: "showContextButton"
        text: root.row.showContextText
        hint: root.row.showContextHint
        onClicked: root.showContextRequested()
    }
    // qmllint enable unqualified
}
