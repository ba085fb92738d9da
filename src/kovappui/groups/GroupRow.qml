import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// One group in the sidebar: its members' stacked avatars (half transparent while archived), its name
// (heavier while replies are unread), the member names or the status line, the running dots while it
// works, the unread count and the approvals that wait.
ItemDelegate {
    id: row

    required property string groupId
    required property string name
    required property var memberIds
    required property string secondLine
    required property bool secondLineIsAccent
    required property bool isWorking
    required property bool isArchived
    required property int unread
    required property int pendingApprovals
    required property string accessibleName
    property bool selected: false
    // The sidebar's list has the keys, which move through the groups' rows too: the selected row shows the ring.
    property bool showsFocus: false

    objectName: "groupRow_" + row.groupId
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    leftPadding: Theme.spacingCompact
    rightPadding: Theme.spacingCompact
    topPadding: Theme.spacingCompact
    bottomPadding: Theme.spacingCompact
    Accessible.role: Accessible.ListItem
    Accessible.name: row.accessibleName
    Accessible.selected: row.selected

    contentItem: RowLayout {
        spacing: Theme.spacingSmall

        StackedAvatars {
            Layout.preferredWidth: Theme.avatarSize
            Layout.preferredHeight: Theme.avatarSize
            seeds: row.memberIds
            side: Theme.avatarSize
            opacity: row.isArchived ? 0.5 : 1
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHair

            BodyText {
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                font.weight: row.unread > 0 ? Font.DemiBold : Font.Medium
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }

            CaptionText {
                objectName: "secondLine"
                Layout.fillWidth: true
                text: row.secondLine
                textFormat: Text.PlainText
                color: row.secondLineIsAccent ? Theme.emberText : Theme.muted
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }

        Icon {
            objectName: "runningDots"
            visible: row.isWorking
            name: "ellipsis"
            size: Theme.iconSmall
            color: Theme.emberText
            Accessible.ignored: true
        }

        CountBadge {
            objectName: "pendingBadge"
            visible: row.pendingApprovals > 0
            outlined: true
            symbol: "exclamationmark.circle"
            text: MainWindowPresentation.countText(row.pendingApprovals)
        }

        CountBadge {
            objectName: "unreadBadge"
            visible: row.unread > 0
            text: MainWindowPresentation.countText(row.unread)
        }
    }

    background: Rectangle {
        radius: Theme.rowRadius
        color: row.selected ? Theme.surface : row.hovered ? Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.5) : "transparent"
        border.width: row.selected ? Theme.lineWidth : 0
        border.color: Theme.hairline

        // The row is as wide as the sidebar's list, which clips what stands outside it.
        FocusRing {
            baseRadius: Theme.rowRadius
            inside: true
            visible: row.showsFocus
        }
    }
}
