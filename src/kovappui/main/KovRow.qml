import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs

// One sidebar row: the Kov's avatar (half transparent while archived), its name, the pending approvals and
// the unread count; the draft's row says "New Kov" and "Not saved yet". The selected row sits on the
// surface colour, with the focus ring while the list has the keyboard.
ItemDelegate {
    id: row

    required property MainWindowModel window
    required property string kovId
    required property string name
    required property bool isArchived
    required property int unreadCount
    property bool selected: false
    // The list has the keyboard and this row is where it acts.
    property bool showsFocus: false
    // The first archived row carries the "Archived" heading above it.
    property bool showsArchivedHeading: false
    readonly property real headingHeight: row.showsArchivedHeading ? heading.implicitHeight + Theme.spacingLarge : 0
    readonly property bool isDraft: row.kovId === row.window.sidebar.draftId
    required property int pendingApprovals

    objectName: "kovRow_" + row.kovId
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    leftPadding: Theme.spacingCompact
    rightPadding: Theme.spacingCompact
    topPadding: Theme.spacingCompact + row.headingHeight
    topInset: row.headingHeight
    bottomPadding: Theme.spacingCompact
    Accessible.role: Accessible.ListItem
    Accessible.name: row.isDraft ? MainWindowPresentation.draftTitle : MainWindowPresentation.rowAccessibleName(row.name, row.isArchived, row.unreadCount, row.pendingApprovals)
    Accessible.selected: row.selected

    CaptionText {
        id: heading

        visible: row.showsArchivedHeading
        x: Theme.spacingSmall
        y: Theme.spacingLarge - Theme.spacingTight
        text: MainWindowPresentation.archivedSection
        font.family: Theme.monoFamily
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.Heading
    }

    contentItem: RowLayout {
        spacing: Theme.spacingSmall

        KovAvatarView {
            visible: !row.isDraft
            Layout.preferredWidth: Theme.avatarSize
            Layout.preferredHeight: Theme.avatarSize
            seed: row.kovId
            opacity: row.isArchived ? 0.5 : 1
            Accessible.ignored: true
        }

        Rectangle {
            visible: row.isDraft
            Layout.preferredWidth: Theme.avatarSize
            Layout.preferredHeight: Theme.avatarSize
            radius: Theme.avatarSize * 0.28
            color: Theme.inset
            border.width: Theme.lineWidth
            border.color: Theme.hairline

            Icon {
                anchors.centerIn: parent
                name: "plus"
                size: Theme.iconSmall
                color: Theme.muted
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHair

            BodyText {
                Layout.fillWidth: true
                text: row.name
                font.weight: row.unreadCount > 0 || row.isDraft ? Font.DemiBold : Font.Normal
                color: row.isArchived ? Theme.muted : Theme.text
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }

            CaptionText {
                visible: row.isDraft
                Layout.fillWidth: true
                text: MainWindowPresentation.draftSubtitle
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
        }

        // Approvals that wait, then the unread indicator.
        CountBadge {
            objectName: "pendingBadge"
            visible: row.pendingApprovals > 0
            outlined: true
            symbol: "exclamationmark.circle"
            text: MainWindowPresentation.countText(row.pendingApprovals)
        }

        CountBadge {
            objectName: "unreadBadge"
            visible: row.unreadCount > 0
            text: MainWindowPresentation.countText(row.unreadCount)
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
