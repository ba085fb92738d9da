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
    border.color: Theme[card.borderTint]
    Accessible.role: Accessible.Grouping
    Accessible.name: card.accessibilityText

    // After Approve, Save or Confirm the keys go to the card's next control; a card with none left (it works,
    // or it is done) leaves them to the screen around it.
    FocusKeeper {
        area: root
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
            visible: !card.isKnown
            Layout.fillWidth: true
            symbol: card.missingText.length > 0 ? "exclamationmark.triangle" : "hourglass"
            color: card.missingText.length > 0 ? Theme.alert : Theme.muted
            text: card.missingText.length > 0 ? card.missingText : card.loadingText
        }

        RowLayout {
            visible: card.isKnown
            Layout.fillWidth: true
            spacing: Theme.spacingCompact

            Icon {
                name: "checkmark.shield"
                size: Theme.iconSmall
                color: Theme.text
            }

            BodyText {
                objectName: "approvalHeader"
                Layout.fillWidth: true
                text: card.headerTitle
                font.pointSize: Theme.calloutSize
                font.family: Theme.monoFamily
                font.weight: Font.DemiBold
            }

            CaptionText {
                objectName: "approvalPhase"
                text: card.phaseTitle
                color: Theme[card.phaseTint]
                font.family: Theme.monoFamily
                font.weight: Font.DemiBold
                wrapMode: Text.NoWrap
            }
        }

        Notice {
            visible: card.isKnown && card.delegationNote.length > 0
            Layout.fillWidth: true
            symbol: "person.2"
            text: card.delegationNote
            Accessible.name: card.delegationNoteAccessibleName
        }

        // What will be sent.
        Field {
            visible: card.isKnown && card.isIssue
            label: card.repositoryLabel
            value: card.repository
        }

        ColumnLayout {
            objectName: "approvalEditForm"
            visible: card.showsEditForm && card.isIssue
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            // Escape in the form is Cancel, and goes no further: the window's Escape shortcut, which leaves the
            // shown panel, does not see it.
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: event => {
                card.cancelEdit();
                event.accepted = true;
            }

            // Labelled as the rows it replaces: a placeholder goes once the field holds text.
            CaptionText {
                text: card.titleLabel
                font.pointSize: Theme.captionSize
            }

            WorkbenchField {
                id: titleField

                objectName: "approvalTitleField"
                Layout.fillWidth: true
                placeholderText: card.titlePlaceholder
                text: card.editTitle
                Accessible.name: card.titleAccessibleName
                onTextEdited: card.editTitle = text
            }

            CaptionText {
                text: card.bodyLabel
                font.pointSize: Theme.captionSize
            }

            WorkbenchEditor {
                objectName: "approvalBodyEditor"
                Layout.fillWidth: true
                minimumHeight: Theme.textHeightBody
                text: card.editBody
                accessibleName: card.bodyAccessibleName
                onEdited: text => card.editBody = text
            }

            CaptionText {
                Layout.fillWidth: true
                text: card.newVersionNote
                font.pointSize: Theme.captionSize
            }
        }

        Field {
            visible: card.isKnown && card.isIssue && !card.showsEditForm
            label: card.titleLabel
            value: card.issueTitle
        }

        Field {
            visible: card.isKnown && card.isIssue && !card.showsEditForm
            label: card.bodyLabel
            value: card.issueBody
        }

        Field {
            visible: card.isKnown && !card.isIssue && !card.isMcp
            label: card.actionLabel
            value: card.actionName
        }

        Field {
            objectName: "approvalTarget"
            visible: card.isKnown && !card.isIssue && !card.isMcp && card.hasTarget
            label: card.targetLabel
            value: card.target
        }

        // An MCP call: the tool's raw name (the heading shows the server's own title), its note, and the
        // arguments exactly as they will be sent.
        TextEdit {
            objectName: "approvalToolName"
            visible: card.isKnown && card.isMcp
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            activeFocusOnTab: false
            text: card.toolCaption + card.qualifiedName
            color: Theme.muted
            font.pointSize: Theme.captionSize
            font.family: Theme.monoFamily
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }

        Notice {
            objectName: "approvalToolNote"
            visible: card.isKnown && card.mcpNote.length > 0
            Layout.fillWidth: true
            symbol: card.mcpNoteIsWarning ? "exclamationmark.triangle.fill" : "info.circle"
            color: card.mcpNoteIsWarning ? Theme.alert : Theme.muted
            text: card.mcpNote
            Accessible.name: card.mcpNoteAccessibleName
        }

        CaptionText {
            objectName: "approvalNoArguments"
            visible: card.isKnown && card.isMcp && card.mcpArguments.count === 0
            text: card.noArgumentsText
            font.pointSize: Theme.calloutSize
            font.family: Theme.monoFamily
        }

        // Editing an MCP call whose inputs are all text: one field per argument, by key.
        ColumnLayout {
            id: mcpEditForm

            objectName: "approvalMcpEditForm"
            visible: card.showsEditForm && card.isMcp && card.mcpEditFields.count > 0
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            function focusFirst() {
                const first = mcpEditFields.itemAt(0) as McpArgumentField;
                if (first)
                    first.takeFocus();
            }

            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: event => {
                card.cancelEdit();
                event.accepted = true;
            }

            Repeater {
                id: mcpEditFields

                model: card.showsEditForm && card.isMcp ? card.mcpEditFields : null

                McpArgumentField {
                    required text

                    Layout.fillWidth: true
                    onEdited: value => card.setMcpField(key, value)
                }
            }

            CaptionText {
                Layout.fillWidth: true
                text: card.newVersionNote
                font.pointSize: Theme.captionSize
            }
        }

        Repeater {
            objectName: "approvalArguments"
            model: card.isKnown && card.isMcp && !card.showsEditForm ? card.mcpArguments : null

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

        CaptionText {
            visible: card.isKnown
            text: card.versionText
            font.pointSize: Theme.captionSize
        }

        Notice {
            objectName: "approvalNotice"
            visible: card.isKnown && card.notice.length > 0
            Layout.fillWidth: true
            symbol: "info.circle"
            color: Theme.text
            text: card.notice
            Accessible.name: card.noticeAccessibleName
        }

        Notice {
            objectName: "approvalError"
            visible: card.isKnown && card.error.length > 0
            Layout.fillWidth: true
            symbol: "exclamationmark.triangle"
            color: Theme.alert
            text: card.error
            Accessible.name: card.errorAccessibleName
        }

        CaptionText {
            objectName: "approvalDetail"
            visible: card.isKnown && card.detail.length > 0
            Layout.fillWidth: true
            text: card.detail
        }

        // A snapshot draws the decision row as still texts, whatever the card's form holds.
        RowLayout {
            objectName: "approvalStaticRow"
            visible: root.snapshotMode && card.state === ApprovalCardPresentation.Decide
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            BodyText {
                visible: card.editable
                text: card.editText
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
            visible: !root.snapshotMode && card.state === ApprovalCardPresentation.Decide && !card.showsEditForm
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            SecondaryButton {
                objectName: "approvalEditButton"
                visible: card.editable
                enabled: !card.busy
                text: card.editText
                onClicked: {
                    card.edit();
                    if (card.isMcp)
                        mcpEditForm.focusFirst();
                    else
                        titleField.forceActiveFocus(Qt.TabFocusReason);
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
                Accessible.description: card.isMcp ? card.mcpApproveHint : card.approveHint
                onClicked: card.approve()
            }
        }

        RowLayout {
            objectName: "approvalEditRow"
            visible: !root.snapshotMode && card.state === ApprovalCardPresentation.Decide && card.showsEditForm
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: event => {
                card.cancelEdit();
                event.accepted = true;
            }

            SecondaryButton {
                objectName: "approvalCancelButton"
                enabled: !card.busy
                text: card.cancelText
                onClicked: card.cancelEdit()
            }

            Item {
                Layout.fillWidth: true
            }

            PrimaryButton {
                objectName: "approvalSaveButton"
                enabled: card.canSave
                text: card.saveText
                onClicked: card.save()
            }
        }

        Spinner {
            visible: card.state === ApprovalCardPresentation.Working
            size: Theme.spinnerSmall
        }

        // The outcome the app cannot confirm: the user looks at GitHub and says.
        ColumnLayout {
            objectName: "approvalReview"
            visible: card.state === ApprovalCardPresentation.Review && !card.isMcp
            Layout.fillWidth: true
            spacing: Theme.spacingCompact

            Notice {
                visible: card.actionError.length > 0
                Layout.fillWidth: true
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: card.actionError
            }

            RowLayout {
                spacing: Theme.spacingSmall
                enabled: !card.reconciling

                SecondaryButton {
                    objectName: "approvalCheckAgainButton"
                    text: card.checkAgainText
                    onClicked: card.checkAgain()
                }

                SecondaryButton {
                    objectName: "approvalNotCreatedButton"
                    text: card.notCreatedText
                    onClicked: card.notCreated()
                }

                SecondaryButton {
                    objectName: "approvalCreatedButton"
                    text: card.createdText
                    onClicked: {
                        card.toggleLinkForm();
                        // The form it opens asks for the link: the keys go there.
                        if (card.showsLinkForm)
                            linkField.forceActiveFocus(Qt.TabFocusReason);
                    }
                }

                Spinner {
                    visible: card.reconciling
                    size: Theme.spinnerSmall
                }
            }

            WorkbenchField {
                id: linkField

                objectName: "approvalLinkField"
                visible: card.showsLinkForm
                Layout.fillWidth: true
                placeholderText: card.linkPrompt
                text: card.issueLinkText
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                onTextEdited: card.issueLinkText = text
                // Return confirms as the button under it does, and a link it cannot take says why.
                onAccepted: card.confirmCreated()
            }

            PrimaryButton {
                objectName: "approvalConfirmButton"
                visible: card.showsLinkForm
                enabled: !card.reconciling
                text: card.confirmText
                onClicked: card.confirmCreated()
            }

            CaptionText {
                visible: card.showsLinkForm
                text: card.confirmNote
                font.pointSize: Theme.captionSize
            }
        }

        // An MCP call the app cannot confirm: the user looks at the server and says whether it took effect.
        ColumnLayout {
            objectName: "approvalMcpReview"
            visible: card.state === ApprovalCardPresentation.Review && card.isMcp
            Layout.fillWidth: true
            spacing: Theme.spacingCompact

            CaptionText {
                Layout.fillWidth: true
                text: card.mcpReviewExplanation
                font.pointSize: Theme.footnoteSize
            }

            Notice {
                visible: card.actionError.length > 0
                Layout.fillWidth: true
                symbol: "exclamationmark.triangle"
                color: Theme.alert
                text: card.actionError
            }

            // A snapshot draws the answers as still texts.
            RowLayout {
                objectName: "approvalMcpStaticAnswers"
                visible: root.snapshotMode
                spacing: Theme.spacingSmall

                BodyText {
                    text: card.tookEffectText
                    font.pointSize: Theme.calloutSize
                }

                BodyText {
                    text: card.didNotTakeEffectText
                    font.pointSize: Theme.calloutSize
                }
            }

            RowLayout {
                objectName: "approvalMcpAnswers"
                visible: !root.snapshotMode
                spacing: Theme.spacingSmall
                enabled: !card.reconciling

                SecondaryButton {
                    objectName: "approvalTookEffectButton"
                    text: card.tookEffectText
                    onClicked: card.tookEffect()
                }

                SecondaryButton {
                    objectName: "approvalDidNotTakeEffectButton"
                    text: card.didNotTakeEffectText
                    onClicked: card.didNotTakeEffect()
                }

                Spinner {
                    visible: card.reconciling
                    size: Theme.spinnerSmall
                }
            }
        }

        LinkButton {
            objectName: "approvalLink"
            visible: card.state === ApprovalCardPresentation.Link
            text: card.linkText
            pointSize: Theme.calloutSize
            Accessible.name: card.linkAccessibleName
            onClicked: Qt.openUrlExternally(card.linkText)
        }

        BodyText {
            objectName: "approvalOutcome"
            visible: card.state === ApprovalCardPresentation.Confirmed || card.state === ApprovalCardPresentation.Failed
            Layout.fillWidth: true
            text: card.outcomeText
            color: card.state === ApprovalCardPresentation.Failed ? Theme.alert : Theme.text
            font.pointSize: Theme.footnoteSize
        }

        CaptionText {
            objectName: "approvalExpiry"
            visible: card.expiryText.length > 0
            text: card.expiryText
            font.pointSize: Theme.captionSize
        }
    }
}
