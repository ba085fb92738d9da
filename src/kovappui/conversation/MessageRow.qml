pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Kovs.Theme
import Kovs.Conversation

// One message: the user's own as a command block with its @mentions coloured, a Kov's reply as prose; the
// files attached, the reply's work log, the files it made, its sources, the skill it used, and a meta row
// of status texts and actions. Draws none of the cards placed under it.
Item {
    id: root

    required property MessageRowPresentation row
    // The row's blocks, drawn in their order (null: nothing but the meta row).
    property MessageBlockListModel blocks: null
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

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: root.row.accessibilityText

    // "Copy" anywhere on the row: the stored text, not what is drawn. Above the row's parts, so a right
    // click opens this one menu; every other button passes through.
    MouseArea {
        z: 1
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: copyMenu.popup()

        Menu {
            id: copyMenu

            MenuItem {
                text: root.row.copyText
                onTriggered: {
                    root.row.copy();
                    root.menuChoiceMade();
                }
            }
        }
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingSmall

        // The row's own blocks in their order; the cards under the row are drawn by its owner.
        Repeater {
            model: root.blocks

            delegate: DelegateChooser {
                role: "kind"

                DelegateChoice {
                    roleValue: MessageBlockKind.Text

                    ColumnLayout {
                        required property int kind

                        visible: root.row.isUser || root.row.showProse || root.row.showPlaceholder
                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall

                        // The user's message.
                        Rectangle {
                            visible: root.row.isUser
                            Layout.fillWidth: true
                            implicitHeight: command.implicitHeight + 2 * 12
                            radius: Theme.cardRadius
                            color: Theme.inset
                            border.width: Theme.lineWidth
                            border.color: Theme.hairline
                            opacity: root.row.isPending ? 0.6 : 1

                            RowLayout {
                                id: command

                                anchors.fill: parent
                                anchors.leftMargin: 14
                                anchors.rightMargin: 14
                                anchors.topMargin: 12
                                anchors.bottomMargin: 12
                                spacing: 10

                                BodyText {
                                    Layout.alignment: Qt.AlignTop
                                    text: ">"
                                    color: Theme.signal
                                    font.family: Theme.monoFamily
                                    font.weight: Font.Bold
                                    wrapMode: Text.NoWrap
                                    Accessible.ignored: true
                                }

                                TextEdit {
                                    // The text as typed, for whoever reads the row.
                                    property string source: root.row.isUser ? root.row.content : ""

                                    objectName: "messageText"
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignTop
                                    readOnly: true
                                    selectByMouse: true
                                    // Plain and empty in a reply's row: every change of the row, a streamed delta too,
                                    // sets this text again, and an empty rich text never equals its own HTML, so it
                                    // would be laid out and drawn again each time.
                                    textFormat: root.row.isUser ? TextEdit.RichText : TextEdit.PlainText
                                    text: root.row.isUser ? UserCommandText.html(root.row.content, Theme.signal) : ""
                                    wrapMode: TextEdit.Wrap
                                    color: Theme.text
                                    selectionColor: Qt.rgba(Theme.ember.r, Theme.ember.g, Theme.ember.b, 0.3)
                                    selectedTextColor: Theme.text
                                    font.family: Theme.monoFamily
                                    font.pointSize: Theme.bodySize
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: source
                                }
                            }
                        }

                        // A reply.
                        ReplyTextView {
                            objectName: "messageText"
                            visible: root.row.showProse
                            Layout.fillWidth: true
                            row: root.row
                        }

                        BodyText {
                            visible: root.row.showPlaceholder
                            Layout.fillWidth: true
                            text: ReplyText.placeholder
                            color: Theme.muted
                            font.pointSize: Theme.title3Size
                            wrapMode: Text.NoWrap
                        }
                    }
                }

                DelegateChoice {
                    roleValue: MessageBlockKind.Attachments

                    Flow {
                        required property int kind

                        visible: root.row.attachments.count > 0
                        Layout.fillWidth: true
                        spacing: Theme.spacingCompact

                        Repeater {
                            model: root.row.attachments

                            delegate: Button {
                                id: chip

                                required property string fileId
                                required property string name
                                required property string mediaType
                                required property string symbol
                                required property string detail
                                required property string accessibilityText

                                leftPadding: Theme.secondaryPaddingH
                                rightPadding: Theme.secondaryPaddingH
                                topPadding: Theme.secondaryPaddingV
                                bottomPadding: Theme.secondaryPaddingV
                                enabled: !root.snapshotMode
                                hoverEnabled: true
                                Accessible.name: chip.accessibilityText
                                ToolTip.visible: chip.hovered
                                ToolTip.delay: Theme.tooltipDelay
                                ToolTip.text: chip.detail
                                Keys.onReturnPressed: chip.clicked()
                                Keys.onEnterPressed: chip.clicked()
                                onClicked: root.openFileRequested(chip.fileId, chip.name, chip.mediaType)

                                contentItem: Row {
                                    spacing: Theme.spacingTight

                                    Icon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: chip.symbol
                                        size: Theme.iconSmall
                                        color: Theme.text
                                    }

                                    CaptionText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: chip.name
                                        color: Theme.text
                                        font.family: Theme.monoFamily
                                        font.pointSize: Theme.captionSize
                                        wrapMode: Text.NoWrap
                                    }
                                }

                                background: Rectangle {
                                    radius: Theme.controlRadius
                                    color: chip.down ? Theme.inset : "transparent"
                                    border.width: Theme.lineWidth
                                    border.color: Theme.hairline

                                    FocusRing {
                                        visible: chip.visualFocus
                                    }
                                }
                            }
                        }
                    }
                }

                DelegateChoice {
                    roleValue: MessageBlockKind.WorkLog

                    WorkLogCard {
                        required property int kind

                        visible: root.row.workLog.hasLog
                        Layout.fillWidth: true
                        workLog: root.row.workLog
                        collapseChoice: root.workLogChoice
                        snapshotMode: root.snapshotMode
                        onCollapseToggled: collapsed => root.workLogToggled(collapsed)
                    }
                }

                DelegateChoice {
                    roleValue: MessageBlockKind.Artifacts

                    ColumnLayout {
                        required property int kind

                        visible: root.row.artifacts.count > 0
                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall

                        Repeater {
                            model: root.row.artifacts

                            delegate: ArtifactCardView {
                                id: artifact

                                required property string fileId
                                required property bool hasFile
                                required property string fileName
                                required property string mediaType

                                Layout.fillWidth: true
                                snapshotMode: root.snapshotMode
                                onOpen: if (artifact.hasFile)
                                    root.openFileRequested(artifact.fileId, artifact.fileName, artifact.mediaType)
                            }
                        }
                    }
                }

                DelegateChoice {
                    roleValue: MessageBlockKind.Sources

                    CitationsView {
                        required property int kind

                        visible: root.row.citations.count > 0
                        Layout.fillWidth: true
                        items: root.row.citations
                        expanded: root.sourcesOpen
                        onToggled: open => root.sourcesToggled(open)
                    }
                }

                DelegateChoice {
                    roleValue: MessageBlockKind.Skill

                    RowLayout {
                        required property int kind

                        visible: root.row.skillMarker.length > 0
                        spacing: Theme.spacingTight

                        Icon {
                            name: "wand.and.stars"
                            size: Theme.iconSmall
                            color: Theme.muted
                        }

                        CaptionText {
                            text: root.row.skillMarker
                            font.family: Theme.monoFamily
                            font.pointSize: Theme.captionSize
                            wrapMode: Text.NoWrap
                        }
                    }
                }

                // The cards take no room here.
                DelegateChoice {
                    Item {
                        required property int kind

                        visible: false
                    }
                }
            }
        }

        Flow {
            visible: root.row.hasMeta
            Layout.fillWidth: true
            spacing: 10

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

            // qmllint disable unqualified
            MetaButton {
                visible: root.row.canSendAgain
                text: root.row.sendAgainText
                onClicked: root.row.sendAgain()
            }

            MetaButton {
                objectName: "scheduleButton"
                visible: root.row.canSchedule && root.offersActions && WindowPresentation.offers(InspectorPanel.RoutineForm, root.inWindow)
                text: root.row.scheduleText
                hint: root.row.scheduleHint
                onClicked: root.scheduleRequested()
            }

            MetaButton {
                objectName: "saveAsSkillButton"
                visible: root.row.canSaveAsSkill && root.offersActions && WindowPresentation.offers(InspectorPanel.SkillEditor, root.inWindow)
                text: root.row.saveAsSkillText
                hint: root.row.saveAsSkillHint
                onClicked: root.saveAsSkillRequested()
            }

            MetaButton {
                objectName: "showContextButton"
                visible: root.row.canShowContext && root.offersActions && WindowPresentation.offers(InspectorPanel.Context, root.inWindow)
                text: root.row.showContextText
                hint: root.row.showContextHint
                onClicked: root.showContextRequested()
            }
            // qmllint enable unqualified
        }
    }
}
