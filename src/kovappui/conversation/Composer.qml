pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// The message composer at the foot of a conversation: the card with the text box, the add menu, stop and
// send; the attachment tray and the chosen skill's bar among its chips; up to five hint lines under it.
// The text is the conversation's draft; every action goes to the conversation and its companions.
ColumnLayout {
    id: root

    required property ConversationModel conversation
    // Fixed scenes hand a presentation with a state of its own.
    property ComposerPresentation presentation: ComposerPresentation {
        conversation: root.conversation
    }
    property bool snapshotMode: false
    readonly property alias textBox: card.textBox

    // The transcript above: Home, End, Page Up and Down that the text box has nothing to do with (End with no
    // draft) move it, as they do with the keys on the transcript itself. None: they do nothing.
    property TranscriptView transcript: null

    // "Schedule this…" with the draft as it stands.
    signal scheduleRequested(string text)

    function moveTranscript(key: int) {
        const transcript = root.transcript;
        if (!transcript)
            return;
        if (key === Qt.Key_End)
            transcript.showEnd();
        else if (key === Qt.Key_Home)
            transcript.showStart();
        else if (key === Qt.Key_PageUp)
            transcript.scrollBy(-transcript.height);
        else if (key === Qt.Key_PageDown)
            transcript.scrollBy(transcript.height);
    }

    // The text box takes the keys, typing going on at the end of the draft.
    function focusTextBox() {
        card.textBox.forceActiveFocus();
        card.textBox.editor.cursorPosition = card.textBox.editor.length;
    }

    // Files dropped on the screen go to the upload manager.
    function addFiles(urls) {
        root.presentation.addFiles(urls);
    }

    spacing: Theme.spacingCompact

    // The attach entry's file dialog, made the first time it opens. Out of the layout: it holds no item.
    DialogOnDemand {
        id: importer

        dialog: Qt.resolvedUrl("AttachDialog.qml")
        dialogProperties: ({
                "composer": root
            })
    }

    Component {
        id: skillEntry

        AccountMenuItem {
            property string skillId

            onTriggered: {
                root.presentation.selectSkill(skillId);
                root.focusTextBox();
            }
        }
    }

    KeyboardMenu {
        id: addMenu

        objectName: "addMenu"
        padding: Theme.menuPadding
        // The "Use skill…" row is an entry like the others, with its symbol in their column.
        delegate: AccountMenuItem {
            objectName: "useSkillEntry"
            symbol: "wand.and.stars"
        }
        // A choice that opens nothing else leaves the keys in the text box.
        onClosed: {
            const focused = card.Window.activeFocusItem;
            if (!focused || focused === card.Window.contentItem)
                root.focusTextBox();
        }

        background: Rectangle {
            implicitWidth: Theme.menuWidth + Theme.spacingXLarge * 2
            radius: Theme.cardRadius
            color: Theme.surface
            border.width: Theme.lineWidth
            border.color: Theme.hairline
        }

        AccountMenuItem {
            objectName: "attachEntry"
            text: root.presentation.attachTitle
            symbol: "paperclip"
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelay
            ToolTip.text: root.presentation.attachTooltip
            onTriggered: importer.open()
        }

        Menu {
            id: skillMenu

            // The assigned skills follow the two fixed entries, made afresh from the list each time it opens.
            function listSkills() {
                while (skillMenu.count > 2)
                    skillMenu.takeItem(2).destroy();
                const skills = root.presentation.skills;
                for (let row = 0; row < skills.count; ++row) {
                    const entry = skills.entry(row);
                    // Made inside the menu's list, which the entry joins: an entry made outside any item is
                    // "not placed in the graphics scene".
                    skillMenu.addItem(skillEntry.createObject(skillMenu.contentItem, {
                        "skillId": entry.skillId,
                        "text": entry.title,
                        "symbol": entry.isSelected ? "checkmark" : "wand.and.stars"
                    }));
                }
            }

            title: root.presentation.useSkillTitle
            onAboutToShow: listSkills()
            padding: Theme.menuPadding

            background: Rectangle {
                implicitWidth: Theme.menuWidth + Theme.spacingXLarge * 2
                radius: Theme.cardRadius
                color: Theme.surface
                border.width: Theme.lineWidth
                border.color: Theme.hairline
            }

            AccountMenuItem {
                objectName: "noSkillEntry"
                text: root.presentation.noSkillTitle
                onTriggered: {
                    root.presentation.selectSkill("");
                    root.focusTextBox();
                }
            }

            AccountMenuItem {
                visible: root.presentation.skills.count === 0
                height: visible ? implicitHeight : 0
                enabled: false
                text: root.presentation.noSkillAssigned
            }
        }

        // qmllint disable unqualified
        AccountMenuItem {
            objectName: "scheduleEntry"
            text: root.presentation.scheduleTitle
            symbol: "clock"
            enabled: root.presentation.canSchedule
            onTriggered: root.scheduleRequested(root.presentation.draft)
        }
        // qmllint enable unqualified

        AccountMenuSeparator {
            visible: root.presentation.showsSteer
            height: visible ? implicitHeight : 0
        }

        AccountMenuItem {
            objectName: "steerEntry"
            visible: root.presentation.showsSteer
            height: visible ? implicitHeight : 0
            text: root.presentation.steerTitle
            symbol: "arrow.turn.up.right"
            enabled: root.presentation.canSteer
            onTriggered: root.presentation.steer()
        }
    }

    ComposerCard {
        id: card

        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingSmall + Theme.spacingHair
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        placeholder: root.presentation.placeholder
        text: root.presentation.draft
        canSend: root.presentation.canSend
        isRunActive: root.presentation.isRunActive
        isStopping: root.presentation.isStopping
        isArchived: root.presentation.isArchived
        hasMenu: root.presentation.hasMenu
        hasChips: root.presentation.tray.isShown || root.presentation.showsSkillBar
        menu: addMenu
        snapshotMode: root.snapshotMode
        addTitle: root.presentation.addTitle
        addHint: root.presentation.addHint
        stopTitle: root.presentation.stopTitle
        stopHint: root.presentation.stopHint
        sendTooltip: root.presentation.sendTooltip
        sendLabel: root.presentation.sendLabel
        onEdited: text => root.presentation.draft = text
        onTranscriptKey: key => root.moveTranscript(key)
        onSend: root.presentation.send()
        onStop: {
            root.presentation.stop();
            // The stop button goes with the run: the keyboard goes back to the text box.
            card.textBox.forceActiveFocus();
        }

        AttachmentTray {
            Layout.fillWidth: true
            presentation: root.presentation.tray
            snapshotMode: root.snapshotMode
        }

        SkillPickerBar {
            Layout.fillWidth: true
            presentation: root.presentation.skillPicker
            visible: root.presentation.showsSkillBar
        }
    }

    // One line is kept for the hints even while none shows: the first hint (a reply starts while the user
    // types) must not push the card up under the pointer. A positioner, not a layout: in Qt 6.4 a layout
    // whose repeated lines come and go while the layouts above it are being arranged (a panel opening
    // narrows the conversation) can be left holding lines it has already freed, and crash.
    Column {
        objectName: "composerHints"
        Layout.fillWidth: true
        Layout.minimumHeight: hintLine.implicitHeight
        Layout.leftMargin: Theme.spacingLarge + Theme.spacingCompact
        Layout.rightMargin: Theme.spacingLarge + Theme.spacingCompact
        spacing: Theme.spacingHair

        // Measures the line; takes no place itself.
        CaptionText {
            id: hintLine

            visible: false
            text: " "
            font.pointSize: Theme.captionSize
        }

        Repeater {
            id: hintRepeater

            model: root.presentation.hints

            delegate: CaptionText {
                required property string hintText
                required property string tone

                objectName: "composerHint"
                text: hintText
                width: parent ? parent.width : 0
                font.pointSize: Theme.captionSize
                color: tone === "alert" ? Theme.alert : tone === "emberText" ? Theme.emberText : Theme.muted
            }
        }
    }

    // With the stack's spacing above it, the padding under the composer.
    Item {
        Layout.preferredHeight: Theme.spacingTight
    }
}
