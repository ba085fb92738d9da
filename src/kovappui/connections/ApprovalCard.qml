pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Shell
import Kovs.Connections

// One approval as a card: its heading and state, what will be sent, its version, the store's notice and
// error, a sentence about its state and the controls that fit it (Approve, Reject, Edit; the edit form; the
// review of an outcome the app cannot confirm; the created issue's link). Every card of one approval shows
// the same, read from the account's one approvals store.
//
//   ApprovalCard {
//       approvals: session.connections.approvals // the account's ApprovalsModel
//       approvalId: "apr_1"
//       delegation: session.delegation           // gives the heading; null: "Approval needed"
//       servers: session.mcp.connections         // name an MCP call's tool and bring its hints
//       snapshotMode: false
//   }
Rectangle {
    id: root

    property ApprovalsModel approvals: null
    required property string approvalId
    property DelegationFeature delegation: null
    // Without the account's delegation: who asks.
    property string askerName
    // The account's MCP servers, which name an MCP call's tool and bring its hints.
    property McpConnectionsModel servers: null
    property bool snapshotMode: false
    readonly property ApprovalCardPresentation presentation: card

    implicitWidth: column.implicitWidth + 2 * Theme.cardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.surface
    border.width: Theme.lineWidth
    border.color: Theme[card.header.borderTint]
    Accessible.role: Accessible.Grouping
    Accessible.name: card.header.accessibilityText

    // After Save the keys go to the card's next control. A card that works with nothing to press, or is done
    // (its outcome, the created issue's link), leaves them to the screen around it, which gives them to the
    // composer: Space there would open the link, and what is typed would go nowhere.
    FocusKeeper {
        area: root
        findsNeighbour: card.state === ApprovalCardPresentation.Decide || card.state === ApprovalCardPresentation.Review
                        || card.state === ApprovalCardPresentation.Nothing
    }

    ApprovalCardPresentation {
        id: card

        approvals: root.approvals
        approvalId: root.approvalId
        delegation: root.delegation
        askerName: root.askerName
        servers: root.servers
    }

    component Field: ColumnLayout {
        id: field

        required property string label
        required property string value

        Layout.fillWidth: true
        spacing: Theme.spacingHair
        Accessible.role: Accessible.StaticText
        Accessible.name: field.label + ": " + field.value

        CaptionText {
            text: field.label
            font.pointSize: Theme.captionSize
        }

        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            activeFocusOnTab: false
            text: field.value
            color: Theme.text
            font.pointSize: Theme.calloutSize
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingSmall

        // Not held yet: its loading state, or why it could not be fetched.
        Notice {
            objectName: "approvalMissing"
            visible: !card.header.isKnown
            Layout.fillWidth: true
            symbol: card.header.missingText.length > 0 ? "exclamationmark.triangle" : "hourglass"
            color: card.header.missingText.length > 0 ? Theme.alert : Theme.muted
            text: card.header.missingText.length > 0 ? card.header.missingText : card.header.loadingText
        }

        // The heading with its state beside it; when the heading does not fit on one line beside the state, the
        // state goes under it: beside it, a long state ("Waiting for your approval") squeezed the heading into a
        // tall column of a word or two a line, and a short one left it three lines with a name split.
        GridLayout {
            id: headerRow

            readonly property bool stacked: heading.implicitWidth > width - shield.implicitWidth - phase.implicitWidth
                                            - 2 * columnSpacing

            visible: card.header.isKnown
            Layout.fillWidth: true
            columns: 3
            columnSpacing: Theme.spacingCompact
            rowSpacing: Theme.spacingHair

            Icon {
                id: shield

                Layout.row: 0
                Layout.column: 0
                name: "checkmark.shield"
                size: Theme.iconSmall
                color: Theme.text
            }

            BodyText {
                id: heading

                objectName: "approvalHeader"
                Layout.row: 0
                Layout.column: 1
                Layout.fillWidth: true
                text: card.header.title
                font.pointSize: Theme.calloutSize
                font.family: Theme.monoFamily
                font.weight: Font.DemiBold
            }

            CaptionText {
                id: phase

                objectName: "approvalPhase"
                Layout.row: headerRow.stacked ? 1 : 0
                Layout.column: headerRow.stacked ? 1 : 2
                text: card.header.phaseTitle
                color: Theme[card.header.phaseTint]
                font.family: Theme.monoFamily
                font.weight: Font.DemiBold
                wrapMode: Text.NoWrap
            }
        }

        Notice {
            visible: card.header.isKnown && card.header.delegationNote.length > 0
            Layout.fillWidth: true
            symbol: "person.2"
            text: card.header.delegationNote
            Accessible.name: card.header.delegationNoteAccessibleName
        }

        // What will be sent.
        Field {
            visible: card.header.isKnown && card.request.isIssue
            label: card.request.repositoryLabel
            value: card.request.repository
        }

        Field {
            visible: card.header.isKnown && card.request.isIssue && !card.editForm.showsEditForm
            label: card.request.titleLabel
            value: card.request.issueTitle
        }

        Field {
            visible: card.header.isKnown && card.request.isIssue && !card.editForm.showsEditForm
            label: card.request.bodyLabel
            value: card.request.issueBody
        }

        Field {
            visible: card.header.isKnown && !card.request.isIssue && !card.request.isMcp
            label: card.request.actionLabel
            value: card.request.actionName
        }

        Field {
            objectName: "approvalTarget"
            visible: card.header.isKnown && !card.request.isIssue && !card.request.isMcp && card.request.hasTarget
            label: card.request.targetLabel
            value: card.request.target
        }

        // An MCP call: the tool's raw name (the heading shows the server's own title), its note, and the
        // arguments exactly as they will be sent.
        TextEdit {
            objectName: "approvalToolName"
            visible: card.header.isKnown && card.request.isMcp
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            activeFocusOnTab: false
            text: card.request.toolCaption + card.request.qualifiedName
            color: Theme.muted
            font.pointSize: Theme.captionSize
            font.family: Theme.monoFamily
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }

        Notice {
            objectName: "approvalToolNote"
            visible: card.header.isKnown && card.request.mcpNote.length > 0
            Layout.fillWidth: true
            symbol: card.request.mcpNoteIsWarning ? "exclamationmark.triangle.fill" : "info.circle"
            color: card.request.mcpNoteIsWarning ? Theme.alert : Theme.muted
            text: card.request.mcpNote
            Accessible.name: card.request.mcpNoteAccessibleName
        }

        CaptionText {
            objectName: "approvalNoArguments"
            visible: card.header.isKnown && card.request.isMcp && card.request.mcpArguments.count === 0
            text: card.request.noArgumentsText
            font.pointSize: Theme.calloutSize
            font.family: Theme.monoFamily
        }

        Repeater {
            objectName: "approvalArguments"
            model: card.header.isKnown && card.request.isMcp && !card.editForm.showsEditForm ? card.request.mcpArguments : null

            delegate: ColumnLayout {
                id: argument

                required property string key
                required property string text
                required property bool isNested

                Layout.fillWidth: true
                Layout.fillHeight: false
                spacing: Theme.spacingLine
                Accessible.role: Accessible.StaticText
                Accessible.name: argument.key + ": " + argument.text

                CaptionText {
                    text: argument.key
                    font.pointSize: Theme.captionSize
                    font.family: Theme.monoFamily
                }

                TextEdit {
                    Layout.fillWidth: true
                    padding: argument.isNested ? Theme.spacingCompact : 0
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnTab: false
                    text: argument.text
                    color: Theme.text
                    font.pointSize: Theme.calloutSize
                    font.family: Theme.monoFamily
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    textFormat: TextEdit.PlainText

                    // A nested value sits on an inset panel.
                    Rectangle {
                        anchors.fill: parent
                        z: -1
                        visible: argument.isNested
                        radius: Theme.controlRadius
                        color: Theme.inset
                    }
                }
            }
        }

        // The edit form takes the place of the rows it edits (an issue's title and body, an MCP call's arguments).
        ApprovalEditForm {
            id: editForm

            Layout.fillWidth: true
            form: card.editForm
        }

        CaptionText {
            visible: card.header.isKnown
            text: card.request.versionText
            font.pointSize: Theme.captionSize
        }

        Notice {
            objectName: "approvalNotice"
            visible: card.header.isKnown && card.outcome.notice.length > 0
            Layout.fillWidth: true
            symbol: "info.circle"
            color: Theme.text
            text: card.outcome.notice
            Accessible.name: card.outcome.noticeAccessibleName
        }

        Notice {
            objectName: "approvalError"
            visible: card.header.isKnown && card.outcome.error.length > 0
            Layout.fillWidth: true
            symbol: "exclamationmark.triangle"
            color: Theme.alert
            text: card.outcome.error
            Accessible.name: card.outcome.errorAccessibleName
        }

        CaptionText {
            objectName: "approvalDetail"
            visible: card.header.isKnown && card.outcome.detail.length > 0
            Layout.fillWidth: true
            text: card.outcome.detail
        }

        // A snapshot draws the decision row as still texts, whatever the card's form holds.
        RowLayout {
            objectName: "approvalStaticRow"
            visible: root.snapshotMode && card.state === ApprovalCardPresentation.Decide
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            BodyText {
                visible: card.editForm.editable
                text: card.editForm.editText
                font.pointSize: Theme.calloutSize
            }

            Item {
                Layout.fillWidth: true
            }

            BodyText {
                text: card.rejectText
                color: Theme.alert
                font.pointSize: Theme.calloutSize
            }

            Rectangle {
                implicitWidth: approveLabel.implicitWidth + 2 * Theme.primaryPaddingH
                implicitHeight: approveLabel.implicitHeight + 2 * Theme.primaryPaddingV
                radius: Theme.controlRadius
                color: Theme.ember

                BodyText {
                    id: approveLabel

                    anchors.centerIn: parent
                    text: card.approveText
                    color: Theme.onEmber
                    font.pointSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                }
            }
        }

        // Waiting for the user: decide, or edit the draft.
        RowLayout {
            objectName: "approvalDecisionRow"
            visible: !root.snapshotMode && card.state === ApprovalCardPresentation.Decide && !card.editForm.showsEditForm
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            SecondaryButton {
                objectName: "approvalEditButton"
                visible: card.editForm.editable
                enabled: !card.busy
                text: card.editForm.editText
                onClicked: {
                    card.editForm.edit();
                    editForm.focusFirst();
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Spinner {
                visible: card.busy
                size: Theme.spinnerSmall
            }

            DestructiveButton {
                objectName: "approvalRejectButton"
                enabled: !card.busy && card.canDecide
                text: card.rejectText
                onClicked: card.reject()
            }

            PrimaryButton {
                objectName: "approvalApproveButton"
                enabled: !card.busy && card.canDecide
                text: card.approveText
                Accessible.description: card.approveHint
                onClicked: card.approve()
            }
        }

        RowLayout {
            objectName: "approvalEditRow"
            visible: !root.snapshotMode && card.state === ApprovalCardPresentation.Decide && card.editForm.showsEditForm
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: event => {
                card.editForm.cancelEdit();
                event.accepted = true;
            }

            SecondaryButton {
                objectName: "approvalCancelButton"
                enabled: !card.busy
                text: card.editForm.cancelText
                onClicked: card.editForm.cancelEdit()
            }

            Item {
                Layout.fillWidth: true
            }

            PrimaryButton {
                objectName: "approvalSaveButton"
                enabled: card.editForm.canSave
                text: card.editForm.saveText
                onClicked: card.editForm.save()
            }
        }

        Spinner {
            visible: card.state === ApprovalCardPresentation.Working
            size: Theme.spinnerSmall
        }

        // The outcome the app cannot confirm: the user looks at GitHub, or the server, and says.
        ApprovalReview {
            Layout.fillWidth: true
            review: card.review
            snapshotMode: root.snapshotMode
        }

        LinkButton {
            objectName: "approvalLink"
            visible: card.state === ApprovalCardPresentation.Link
            text: card.outcome.linkText
            pointSize: Theme.calloutSize
            Accessible.name: card.outcome.linkAccessibleName
            onClicked: Qt.openUrlExternally(card.outcome.linkText)
        }

        BodyText {
            objectName: "approvalOutcome"
            visible: card.state === ApprovalCardPresentation.Confirmed || card.state === ApprovalCardPresentation.Failed
            Layout.fillWidth: true
            text: card.outcome.outcomeText
            color: card.state === ApprovalCardPresentation.Failed ? Theme.alert : Theme.text
            font.pointSize: Theme.footnoteSize
        }

        CaptionText {
            objectName: "approvalExpiry"
            visible: card.outcome.expiryText.length > 0
            text: card.outcome.expiryText
            font.pointSize: Theme.captionSize
        }
    }
}
