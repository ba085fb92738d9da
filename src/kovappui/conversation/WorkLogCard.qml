pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Conversation

// The steps of one reply, or of the tool calls that came without a message: a header that says whether the
// reply runs, waits for approval or has ended, one line per step, and the token and duration figures. Once
// the log has ended the header folds and unfolds the steps; while it runs the steps always show.
//
//   WorkLogCard {
//       workLog: row.workLog           // a WorkLogPresentation: a row's, or for the loose tool calls
//                                      //   WorkLogPresentation { conversation: model; loose: true }
//       visible: workLog.hasLog
//       startsCollapsed: false         // folded once ended, until the user toggles it
//       collapseChoice: undefined      // the user's own choice (a Boolean), undefined until first toggled
//       snapshotMode: false            // fixed scenes: still spinner, header not a button
//       onCollapseToggled: collapsed => keep(collapsed)   // store it where it must outlive the card
//   }
Rectangle {
    id: root

    required property WorkLogPresentation workLog
    property bool startsCollapsed: false
    property var collapseChoice: undefined
    property bool snapshotMode: false
    readonly property bool collapsed: WorkLogRules.collapsed(root.workLog.phase, root.startsCollapsed,
                                                             root.collapseChoice)

    signal collapseToggled(bool collapsed)

    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: root.workLog.accessibilityLabel

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingSmall

        AbstractButton {
            id: header

            Layout.fillWidth: true
            padding: 0
            enabled: root.workLog.hasChevron && !root.snapshotMode
            focusPolicy: Qt.StrongFocus
            Accessible.role: enabled ? Accessible.Button : Accessible.StaticText
            Accessible.name: root.workLog.headerText
            Accessible.description: enabled ? WorkLogRules.toggleHint(root.collapsed) : ""
            Keys.onReturnPressed: header.clicked()
            Keys.onEnterPressed: header.clicked()
            onClicked: {
                const folded = !root.collapsed;
                root.collapseChoice = folded;
                root.collapseToggled(folded);
            }

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                BrailleSpinner {
                    visible: root.workLog.isLive
                    snapshotMode: root.snapshotMode
                }

                Icon {
                    visible: root.workLog.leadingSymbol.length > 0
                    name: root.workLog.leadingSymbol
                    size: Theme.iconSmall
                    color: Theme[root.workLog.leadingTone]
                }

                BodyText {
                    Layout.fillWidth: true
                    text: root.workLog.headerText
                    color: Theme[root.workLog.headerTone]
                    font.family: Theme.monoFamily
                    font.weight: root.workLog.headerBold ? Font.DemiBold : Font.Normal
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }

                Icon {
                    visible: root.workLog.hasChevron
                    name: root.collapsed ? "chevron.right" : "chevron.down"
                    size: Theme.iconXSmall
                    color: Theme.muted
                }
            }

            background: Item {
                FocusRing {
                    baseRadius: Theme.smallRadius
                    visible: header.visualFocus
                }
            }
        }

        // The steps stack themselves: their heights reach the card at once, whatever width they had before.
        StackColumn {
            visible: !root.collapsed && stepLines.count > 0
            Layout.fillWidth: true
            spacing: Theme.spacingCompact

            Repeater {
                id: stepLines

                model: root.collapsed ? null : root.workLog.steps

                delegate: StepLine {
                }
            }
        }

        CaptionText {
            visible: !root.collapsed && root.workLog.footerText.length > 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingHair
            text: root.workLog.footerText
            font.family: Theme.monoFamily
            font.pointSize: Theme.captionSize
            Accessible.name: root.workLog.footerAccessibilityText
        }
    }
}
