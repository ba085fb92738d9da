pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// The group's members: a row per Kov on offer with its toggle and, for members, the lead choice; the note
// that Kovs must be made first, the member limit and the too-few-members sentence under the rows.
ColumnLayout {
    id: root

    required property GroupEditorModel editor

    spacing: Theme.spacingHair

    Repeater {
        model: root.editor ? root.editor.candidates : null

        RowLayout {
            id: candidate

            required property string kovId
            required property string name
            required property bool isArchived
            required property bool isMember
            required property bool isLead
            required property bool isDimmed

            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingTight
            Layout.bottomMargin: Theme.spacingTight
            spacing: Theme.spacingSmall

            TapRow {
                objectName: "memberToggle_" + candidate.kovId
                Layout.fillWidth: true
                opacity: candidate.isDimmed ? 0.4 : 1
                Accessible.name: GroupPresentation.candidateName(candidate.name, candidate.isArchived)
                Accessible.description: GroupPresentation.memberValue(candidate.isMember)
                Accessible.selected: candidate.isMember
                onClicked: root.editor.toggleMember(candidate.kovId)

                contentItem: RowLayout {
                    spacing: Theme.spacingSmall

                    Icon {
                        name: candidate.isMember ? "checkmark.circle.fill" : "circle"
                        size: Theme.iconSmall
                        color: candidate.isMember ? Theme.emberText : Theme.muted
                        Accessible.ignored: true
                    }

                    KovAvatarView {
                        Layout.preferredWidth: Theme.tileSmall
                        Layout.preferredHeight: Theme.tileSmall
                        seed: candidate.kovId
                        Accessible.ignored: true
                    }

                    BodyText {
                        Layout.fillWidth: true
                        text: GroupPresentation.candidateName(candidate.name, candidate.isArchived)
                        textFormat: Text.PlainText
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }

            TapRow {
                id: leadChoice

                objectName: "leadChoice_" + candidate.kovId
                visible: candidate.isMember
                Accessible.name: GroupPresentation.leadAccessibleName(candidate.name, candidate.isLead)
                onClicked: root.editor.setLead(candidate.kovId)

                contentItem: Rectangle {
                    implicitWidth: children[0].implicitWidth + 2 * Theme.spacingSmall
                    implicitHeight: children[0].implicitHeight + 2 * Theme.spacingNudge
                    radius: height / 2
                    color: candidate.isLead ? Theme.ember : "transparent"
                    border.width: Theme.lineWidth
                    border.color: candidate.isLead ? Theme.ember : Theme.hairline

                    CaptionText {
                        anchors.centerIn: parent
                        text: GroupPresentation.leadTitle(candidate.isLead)
                        font.family: Theme.monoFamily
                        font.weight: candidate.isLead ? Font.DemiBold : Font.Normal
                        color: candidate.isLead ? Theme.onEmber : Theme.muted
                        wrapMode: Text.NoWrap
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    CaptionText {
        objectName: "noCandidates"
        visible: root.editor !== null && root.editor.candidates.count === 0
        Layout.fillWidth: true
        text: GroupPresentation.noCandidates
    }

    CaptionText {
        objectName: "memberLimitNote"
        visible: root.editor !== null && root.editor.atMemberLimit
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingTight
        text: GroupPresentation.memberLimitNote
    }

    CaptionText {
        objectName: "membersError"
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingTight
        text: root.editor ? root.editor.membersError : ""
        color: Theme.emberText
    }
}
