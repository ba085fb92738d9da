#include "approvaloutcomepresentation.h"

#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"

namespace kov {

ApprovalOutcomePresentation::ApprovalOutcomePresentation(ApprovalCardPresentation *card)
    : QObject(card)
    , m_card(card)
{
    connect(card, &ApprovalCardPresentation::changed, this, &ApprovalOutcomePresentation::changed);
}

QString ApprovalOutcomePresentation::notice() const
{
    const ApprovalsModel *approvals = m_card->approvals();
    const std::optional<Approval> &approval = m_card->approval();
    if (!approvals || !approval)
        return {};
    const QString text = approvals->notice(m_card->approvalId()).value_or(QString());
    // That it expired or is no longer valid, the state's own sentence below already says.
    const std::optional<ApprovalPhase> phase = m_card->phase();
    const bool toldByTheState =
        phase && (phase->kind == ApprovalPhase::expired || phase->kind == ApprovalPhase::invalidated);
    if (toldByTheState && text == ApprovalsModel::changedElsewhere(approval->status))
        return {};
    return text;
}

QString ApprovalOutcomePresentation::error() const
{
    const ApprovalsModel *approvals = m_card->approvals();
    return approvals && m_card->approval() ? approvals->error(m_card->approvalId()).value_or(QString()) : QString();
}

QString ApprovalOutcomePresentation::noticeAccessibleName() const
{
    return tr("Notice: %1").arg(notice());
}

QString ApprovalOutcomePresentation::errorAccessibleName() const
{
    return tr("Error: %1").arg(error());
}

QString ApprovalOutcomePresentation::detail() const
{
    const std::optional<ApprovalPhase> phase = m_card->phase();
    // An MCP call names its server, not GitHub.
    if (const std::optional<McpApprovalPresentation> view = m_card->mcp(); phase && view)
        return view->phaseDetail(*phase).value_or(QString());
    return phase ? phase->detail().value_or(QString()) : QString();
}

QString ApprovalOutcomePresentation::linkText() const
{
    const std::optional<ApprovalPhase> phase = m_card->phase();
    return phase && phase->url ? phase->url->toString() : QString();
}

QString ApprovalOutcomePresentation::linkAccessibleName() const
{
    const QString link = linkText();
    return link.isEmpty() ? QString() : tr("Open the created issue: %1").arg(link);
}

QString ApprovalOutcomePresentation::outcomeText() const
{
    const std::optional<ApprovalPhase> phase = m_card->phase();
    if (!phase)
        return {};
    if (phase->kind == ApprovalPhase::succeeded && !phase->url) {
        // An MCP call names the server that confirmed it; only a GitHub issue is an issue.
        if (const std::optional<McpApprovalPresentation> view = m_card->mcp())
            return tr("%1 confirmed.").arg(view->serverName);
        return tr("GitHub confirmed the issue.");
    }
    if (phase->kind == ApprovalPhase::failed)
        return phase->message.value_or(QString());
    return {};
}

QString ApprovalOutcomePresentation::expiryText(const QDateTime &expiresAt, const QDateTime &now)
{
    const qint64 seconds = std::max<qint64>(0, now.secsTo(expiresAt));
    if (seconds < 60)
        return seconds == 1 ? tr("Expires in 1 second") : tr("Expires in %1 seconds").arg(seconds);
    if (seconds < 3600) {
        const qint64 minutes = seconds / 60;
        return minutes == 1 ? tr("Expires in 1 minute") : tr("Expires in %1 minutes").arg(minutes);
    }
    if (seconds < 86400) {
        const qint64 hours = seconds / 3600;
        return hours == 1 ? tr("Expires in 1 hour") : tr("Expires in %1 hours").arg(hours);
    }
    const qint64 days = seconds / 86400;
    return days == 1 ? tr("Expires in 1 day") : tr("Expires in %1 days").arg(days);
}

QString ApprovalOutcomePresentation::expiryText() const
{
    if (m_card->state() != ApprovalCardPresentation::State::Decide)
        return {};
    return expiryText(m_card->approval()->expiresAt, m_card->approvals()->now());
}

} // namespace kov

#include "moc_approvaloutcomepresentation.cpp"
