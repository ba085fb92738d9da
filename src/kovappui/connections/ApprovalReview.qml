pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kovs.Theme
import Kovs.Connections

// The review on an approval card of an outcome the app cannot confirm: for an issue, the user looks at GitHub
// and says (checks again, says it was not created, or gives the created issue's link); for an MCP call, whether
// it took effect. Shows only while the approval needs review.
//
//   ApprovalReview {
//       review: card.review // the card's ApprovalReviewPresentation
//       snapshotMode: false // still texts in place of the answers
//   }
ColumnLayout {
    id: root

    required property ApprovalReviewPresentation review
    property bool snapshotMode: false

    visible: root.review.showsIssueReview || root.review.showsMcpReview
    spacing: Theme.spacingSmall

    // An issue: the user looks at GitHub and says.
    ColumnLayout {
        objectName: "approvalReview"
        visible: root.review.showsIssueReview
        Layout.fillWidth: true
        spacing: Theme.spacingCompact

        Notice {
            visible: root.review.actionError.length > 0
            Layout.fillWidth: true
            symbol: "exclamationmark.triangle"
            color: Theme.alert
            text: root.review.actionError
        }

        // Wraps on a narrow card rather than widening it past the conversation.
        Flow {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: Theme.spacingSmall
            enabled: !root.review.reconciling

            SecondaryButton {
                objectName: "approvalCheckAgainButton"
                text: root.review.checkAgainText
                onClicked: root.review.checkAgain()
            }

            SecondaryButton {
                objectName: "approvalNotCreatedButton"
                text: root.review.notCreatedText
                onClicked: root.review.notCreated()
            }

            SecondaryButton {
                objectName: "approvalCreatedButton"
                text: root.review.createdText
                onClicked: {
                    root.review.toggleLinkForm();
                    // The form it opens asks for the link: the keys go there.
                    if (root.review.showsLinkForm)
                        linkField.forceActiveFocus(Qt.TabFocusReason);
                }
            }

            Spinner {
                visible: root.review.reconciling
                size: Theme.spinnerSmall
            }
        }

        WorkbenchField {
            id: linkField

            objectName: "approvalLinkField"
            visible: root.review.showsLinkForm
            Layout.fillWidth: true
            placeholderText: root.review.linkPrompt
            // Qt gives a field's prompt to screen readers only as its description: the prompt is its name too.
            Accessible.name: root.review.linkPrompt
            text: root.review.issueLinkText
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
            onTextEdited: root.review.issueLinkText = text
            // Return confirms as the button under it does, and a link it cannot take says why.
            onAccepted: root.review.confirmCreated()
        }

        PrimaryButton {
            objectName: "approvalConfirmButton"
            visible: root.review.showsLinkForm
            enabled: !root.review.reconciling
            text: root.review.confirmText
            onClicked: root.review.confirmCreated()
        }

        CaptionText {
            visible: root.review.showsLinkForm
            text: root.review.confirmNote
            font.pointSize: Theme.captionSize
        }
    }

    // An MCP call the app cannot confirm: the user looks at the server and says whether it took effect.
    ColumnLayout {
        objectName: "approvalMcpReview"
        visible: root.review.showsMcpReview
        Layout.fillWidth: true
        spacing: Theme.spacingCompact

        CaptionText {
            Layout.fillWidth: true
            text: root.review.mcpReviewExplanation
            font.pointSize: Theme.footnoteSize
        }

        Notice {
            visible: root.review.actionError.length > 0
            Layout.fillWidth: true
            symbol: "exclamationmark.triangle"
            color: Theme.alert
            text: root.review.actionError
        }

        // A snapshot draws the answers as still texts.
        Flow {
            objectName: "approvalMcpStaticAnswers"
            visible: root.snapshotMode
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: Theme.spacingSmall

            BodyText {
                text: root.review.tookEffectText
                font.pointSize: Theme.calloutSize
            }

            BodyText {
                text: root.review.didNotTakeEffectText
                font.pointSize: Theme.calloutSize
            }
        }

        Flow {
            objectName: "approvalMcpAnswers"
            visible: !root.snapshotMode
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: Theme.spacingSmall
            enabled: !root.review.reconciling

            SecondaryButton {
                objectName: "approvalTookEffectButton"
                text: root.review.tookEffectText
                onClicked: root.review.tookEffect()
            }

            SecondaryButton {
                objectName: "approvalDidNotTakeEffectButton"
                text: root.review.didNotTakeEffectText
                onClicked: root.review.didNotTakeEffect()
            }

            Spinner {
                visible: root.review.reconciling
                size: Theme.spinnerSmall
            }
        }
    }
}
