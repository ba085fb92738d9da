pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qt.labs.qmlmodels
import Kovs.Theme
import Kovs.Shell
import Kovs.Conversation

// One message: the user's own as a command block with its @mentions coloured, a Kov's reply as prose; the
// files attached, the reply's work log, the files it made, its sources, the skill it used, and a meta row
// of status texts and actions. Draws none of the cards placed under it.
Item {
    id: root

    required property MessageRowPresentation row
    property bool snapshotMode: false
    // Shown in the window: an action whose panel the window does not have yet is not offered. A block on
    // its own offers every action as its signal.
    property bool inWindow: false
    // Whether the row offers scheduling, saving as a skill and its context at all: a still likeness that
    // handles none of them offers none.
    property bool offersActions: true
    // The work log's fold and the sources' disclosure as the owner keeps them (undefined: not chosen yet).
    property var workLogChoice: undefined
    property bool sourcesOpen: false

    signal scheduleRequested
    signal saveAsSkillRequested
    signal showContextRequested
    signal openFileRequested(string fileId, string name, string mediaType)
    signal workLogToggled(bool collapsed)
    signal sourcesToggled(bool open)
    // A choice of the row's menu was made.
    signal menuChoiceMade

    RowActions {
        id: actions

        row: root.row
        onScheduleRequested: root.scheduleRequested()
        onSaveAsSkillRequested: root.saveAsSkillRequested()
        onShowContextRequested: root.showContextRequested()
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: root.row.accessibilityText

    // "Copy" anywhere on the row: what is selected in its text, else the stored text, not what is drawn. A
    // handler rather than an area over the row, which would hide the pointer's shape the texts and links under
    // it ask for.
    TapHandler {
        id: menuTap

        // Made at the first right click: a transcript makes and drops rows as it scrolls and pages, and
        // most rows never show their menu.
        property Menu copyMenu: null

        acceptedButtons: Qt.RightButton
        onTapped: {
            if (!menuTap.copyMenu)
                menuTap.copyMenu = copyMenuMaker.createObject(root) as Menu;
            menuTap.copyMenu.popup();
        }
    }

    Component {
        id: copyMenuMaker

        Menu {
            MenuItem {
                text: root.row.copyText
                // Neither is shown (nothing to check, no submenu); the style's images would load the
                // image readers.
                indicator: null
                arrow: null
                onTriggered: {
                    if (!root.copySelection())
                        root.row.copy();
                    root.menuChoiceMade();
                }
            }
        }
    }

    // Copies what is selected in the row's text, if anything is.
    function copySelection(): bool {
        for (let i = 0; i < blocks.count; ++i) {
            const block = blocks.itemAt(i) as TextBlock;
            if (block && block.copySelection())
                return true;
        }
        return false;
    }

    StackColumn {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingSmall

        // The row's own blocks in their order, each reading its roles; the cards under the row are drawn
        // by its owner.
        Repeater {
            id: blocks

            model: root.row.rowBlocks

            delegate: DelegateChooser {
                role: "kind"

                DelegateChoice { roleValue: MessageBlockKind.Text; TextBlock { row: root.row } }
                DelegateChoice { roleValue: MessageBlockKind.Attachments; AttachmentsBlock { snapshotMode: root.snapshotMode; onOpenFileRequested: (fileId, name, mediaType) => root.openFileRequested(fileId, name, mediaType) } }
                DelegateChoice { roleValue: MessageBlockKind.WorkLog; WorkLogBlock { collapseChoice: root.workLogChoice; snapshotMode: root.snapshotMode; onCollapseToggled: collapsed => root.workLogToggled(collapsed) } }
                DelegateChoice { roleValue: MessageBlockKind.Artifacts; ArtifactsBlock { snapshotMode: root.snapshotMode; onOpenFileRequested: (fileId, name, mediaType) => root.openFileRequested(fileId, name, mediaType) } }
                DelegateChoice { roleValue: MessageBlockKind.Sources; SourcesBlock { expanded: root.sourcesOpen; onToggled: open => root.sourcesToggled(open) } }
                DelegateChoice { roleValue: MessageBlockKind.Skill; SkillBlock {} }
                // The cards take no room here.
                DelegateChoice { Item { visible: false } }
            }
        }

        Flow {
            objectName: "messageMeta"
            visible: root.row.hasMeta
            spacing: Theme.spacingMedium

            component MetaText: Text {
                color: Theme.muted
                font.family: Theme.monoFamily
                font.pointSize: Theme.captionSize
                textFormat: Text.PlainText
                height: Math.max(implicitHeight, Theme.iconSmall + 2 * Theme.spacingHair)
                verticalAlignment: Text.AlignVCenter
            }

            MetaText {
                visible: root.row.statusText.length > 0
                text: root.row.statusText
            }

            MetaText {
                visible: root.row.showReplying
                text: root.row.replyingText
            }

            MetaText {
                visible: root.row.modelCaption.length > 0
                text: root.row.modelCaption
                maximumLineCount: 1
                Accessible.name: root.row.modelCaptionAccessibleText
            }

            Icon {
                visible: root.row.showCopy && root.snapshotMode
                name: "doc.on.doc"
                size: Theme.iconSmall
                color: Theme.muted
            }

            MetaButton {
                visible: root.row.showCopy && !root.snapshotMode
                symbol: "doc.on.doc"
                text: root.row.copyText
                Accessible.name: root.row.copyAccessibleText
                onClicked: root.row.copy()
            }

            // The actions that only some rows offer, made for those rows alone.
            // qmllint disable unqualified
            Loader {
                active: root.row.canSendAgain
                visible: active
                sourceComponent: actions.sendAgain
            }

            Loader {
                active: root.row.canSchedule && root.offersActions
                visible: active
                sourceComponent: actions.schedule
            }

            Loader {
                active: root.row.canSaveAsSkill && root.offersActions
                visible: active
                sourceComponent: actions.saveAsSkill
            }

            Loader {
                active: root.row.canShowContext && root.offersActions
                visible: active
                sourceComponent: actions.showContext
            }
            // qmllint enable unqualified
        }
    }
}
