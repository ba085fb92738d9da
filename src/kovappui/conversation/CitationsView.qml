import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The passages a reply cites, folded under "Sources (N)" until the user opens it. Two citations of one
// passage are listed twice.
Rectangle {
    id: root

    required property CitationListModel items
    // Open or folded; the owner keeps it when the box must outlive its delegate.
    property bool expanded: false

    signal toggled(bool expanded)

    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme.hairline

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: 0

        AbstractButton {
            id: disclosure

            Layout.fillWidth: true
            padding: 0
            text: FileCardsPresentation.sourcesTitle(root.items.count)
            checkable: true
            checked: root.expanded
            Accessible.role: Accessible.Button
            Accessible.name: text
            onToggled: {
                root.expanded = checked;
                root.toggled(checked);
            }

            contentItem: RowLayout {
                spacing: Theme.spacingCompact

                Icon {
                    name: root.expanded ? "chevron.down" : "chevron.right"
                    size: Theme.iconXSmall
                    color: Theme.muted
                }

                CaptionText {
                    Layout.fillWidth: true
                    text: disclosure.text
                    font.family: Theme.monoFamily
                    font.pointSize: Theme.captionSize
                    wrapMode: Text.NoWrap
                }
            }

            background: Item {
                FocusRing {
                    baseRadius: Theme.smallRadius
                    visible: disclosure.visualFocus
                }
            }
        }

        ColumnLayout {
            visible: root.expanded
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingCompact
            spacing: Theme.spacingSmall

            Repeater {
                model: root.expanded ? root.items : null

                delegate: ColumnLayout {
                    id: entry

                    required property string label
                    required property string quote

                    Layout.fillWidth: true
                    spacing: Theme.spacingHair
                    Accessible.role: Accessible.StaticText
                    Accessible.name: entry.label + ". " + entry.quote

                    CaptionText {
                        Layout.fillWidth: true
                        text: entry.label
                        color: Theme.emberText
                        font.family: Theme.monoFamily
                        font.pointSize: Theme.captionSize
                        font.weight: Font.DemiBold
                    }

                    TextEdit {
                        Layout.fillWidth: true
                        text: entry.quote
                        readOnly: true
                        selectByMouse: true
                        color: Theme.muted
                        font.pointSize: Theme.captionSize
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                    }
                }
            }
        }
    }
}
