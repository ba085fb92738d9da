#include "approvalreviewpresentation.h"

#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"

namespace kov {

ApprovalReviewPresentation::ApprovalReviewPresentation(ApprovalCardPresentation *card)
    : QObject(card)
    , m_card(card)
{
    connect(card, &ApprovalCardPresentation::changed, this, &ApprovalReviewPresentation::changed);
}

bool ApprovalReviewPresentation::shows() const
{
    return m_card->state() == ApprovalCardPresentation::State::Review;
}

bool ApprovalReviewPresentation::showsIssueReview() const
{
    return shows() && !m_card->isMcp();
}

bool ApprovalReviewPresentation::showsMcpReview() const
{
    return shows() && m_card->isMcp();
}

bool ApprovalReviewPresentation::reconciling() const
{
    const ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    return approvals && approval && approvals->isReconciling(approval->actionId);
}

QString ApprovalReviewPresentation::actionError() const
{
    const ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    return approvals && approval ? approvals->actionError(approval->actionId).value_or(QString()) : QString();
}

void ApprovalReviewPresentation::setIssueLinkText(const QString &text)
{
    if (m_issueLinkText == text)
        return;
    m_issueLinkText = text;
    // A sentence about the link typed before is out of date once it changes.
    ApprovalsModel *approvals = m_card->approvals();
    if (const std::optional<Approval> &approval = m_card->approval(); approvals && approval)
        approvals->clearActionError(approval->actionId);
    Q_EMIT changed();
}

QString ApprovalReviewPresentation::mcpReviewExplanation() const
{
    const std::optional<McpApprovalPresentation> view = m_card->mcp();
    return view ? view->reviewExplanation() : QString();
}

void ApprovalReviewPresentation::checkAgain()
{
    ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    if (!approvals || !approval || reconciling())
        return;
    approvals->reconcile(approval->actionId, std::nullopt, std::nullopt, true);
}

void ApprovalReviewPresentation::notCreated()
{
    ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    if (!approvals || !approval || reconciling())
        return;
    approvals->reconcile(approval->actionId, ReconcileResolution::markFailed, std::nullopt, true);
}

void ApprovalReviewPresentation::setShowsLinkForm(bool shows)
{
    if (m_showsLinkForm == shows)
        return;
    m_showsLinkForm = shows;
    Q_EMIT changed();
}

void ApprovalReviewPresentation::toggleLinkForm()
{
    setShowsLinkForm(!m_showsLinkForm);
}

void ApprovalReviewPresentation::confirmCreated()
{
    ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    if (!approvals || !approval || reconciling())
        return;
    ApprovalCardPresentation::closeOnceTaken(
        this, approvals->awaitReconcile(approval->actionId, ReconcileResolution::markSucceeded, m_issueLinkText, true),
        [this] { setShowsLinkForm(false); });
}

void ApprovalReviewPresentation::settleMcp(bool tookEffect)
{
    ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    if (!approvals || !approval || !m_card->isMcp() || reconciling())
        return;
    approvals->reconcileMcp(approval->actionId, tookEffect);
}

void ApprovalReviewPresentation::tookEffect()
{
    settleMcp(true);
}

void ApprovalReviewPresentation::didNotTakeEffect()
{
    settleMcp(false);
}

void ApprovalReviewPresentation::reset()
{
    if (!m_showsLinkForm && m_issueLinkText.isEmpty())
        return;
    m_showsLinkForm = false;
    m_issueLinkText.clear();
    Q_EMIT changed();
}

QString ApprovalReviewPresentation::checkAgainText()
{
    return tr("Check GitHub again");
}
QString ApprovalReviewPresentation::notCreatedText()
{
    return tr("It was not created");
}
QString ApprovalReviewPresentation::createdText()
{
    return tr("It was created");
}
QString ApprovalReviewPresentation::linkPrompt()
{
    return tr("Issue link (https://…)");
}
QString ApprovalReviewPresentation::confirmText()
{
    return tr("Confirm: the issue exists");
}
QString ApprovalReviewPresentation::confirmNote()
{
    return tr("Only choose this if you saw the issue on GitHub.");
}
QString ApprovalReviewPresentation::tookEffectText()
{
    return McpApprovalPresentation::tookEffectLabel();
}
QString ApprovalReviewPresentation::didNotTakeEffectText()
{
    return McpApprovalPresentation::didNotTakeEffectLabel();
}

} // namespace kov

#include "moc_approvalreviewpresentation.cpp"
