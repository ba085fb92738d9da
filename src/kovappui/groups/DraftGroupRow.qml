import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Kovs.Theme
import Kovs.Shell
import Kovs.Groups

// The unsaved new group in the sidebar: a dashed frame, the name typed so far (or "New group") and "Not
// created yet".
ItemDelegate {
    id: row

    required property GroupEditorModel editor
    property bool selected: false
    // The sidebar's list has the keys, which move through the groups' rows too: the selected row shows the ring.
    property bool showsFocus: false

    objectName: "draftGroupRow"
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    leftPadding: Theme.spacingCompact
    rightPadding: Theme.spacingCompact
    topPadding: Theme.spacingCompact
    bottomPadding: Theme.spacingCompact
    Accessible.role: Accessible.ListItem
    Accessible.name: GroupPresentation.draftAccessibleName
    Accessible.selected: row.selected

    contentItem: RowLayout {
        spacing: Theme.spacingSmall

        Item {
            Layout.preferredWidth: Theme.avatarSize
            Layout.preferredHeight: Theme.avatarSize
            Accessible.ignored: true

            Shape {
                anchors.fill: parent

                ShapePath {
                    strokeColor: Theme.hairline
                    strokeWidth: Theme.lineWidth
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [3, 3]
                    fillColor: "transparent"
                    startX: 0.5
                    startY: 0.5

                    PathLine {
                        x: Theme.avatarSize - 0.5
                        y: 0.5
                    }

                    PathLine {
                        x: Theme.avatarSize - 0.5
                        y: Theme.avatarSize - 0.5
                    }

                    PathLine {
                        x: 0.5
                        y: Theme.avatarSize - 0.5
                    }

                    PathLine {
                        x: 0.5
                        y: 0.5
                    }
                }
            }

            Icon {
                anchors.centerIn: parent
                name: "person.2"
                size: Theme.iconSmall
                color: Theme.muted
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHair

            BodyText {
                objectName: "draftGroupTitle"
                Layout.fillWidth: true
                text: GroupPresentation.draftTitle(row.editor ? row.editor.trimmedName : "")
                textFormat: Text.PlainText
                font.weight: Font.Medium
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }

            CaptionText {
                Layout.fillWidth: true
                text: GroupPresentation.draftSubtitle
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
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
