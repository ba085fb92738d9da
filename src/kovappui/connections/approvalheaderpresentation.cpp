#include "approvalheaderpresentation.h"

#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"
#include "delegation/approvalheader.h"
#include "delegation/delegationfeature.h"
#include "mcp/mcpconnectionsmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

ApprovalHeaderPresentation::ApprovalHeaderPresentation(ApprovalCardPresentation *card)
    : QObject(card)
    , m_card(card)
{
    connect(card, &ApprovalCardPresentation::changed, this, &ApprovalHeaderPresentation::changed);
}

bool ApprovalHeaderPresentation::isKnown() const
{
    return m_card->approval().has_value();
}

QString ApprovalHeaderPresentation::missingText() const
{
    const ApprovalsModel *approvals = m_card->approvals();
    if (m_card->approval() || !approvals)
        return {};
    return approvals->error(m_card->approvalId()).value_or(QString());
}

QString ApprovalHeaderPresentation::title() const
{
    const std::optional<Approval> &approval = m_card->approval();
    if (DelegationFeature *delegation = m_card->delegation(); delegation && approval)
        return delegation->approvalHeader(*approval).title;
    if (approval && !m_card->askerName().isEmpty()) {
        std::optional<QString> toolTitle;
        const McpConnectionsModel *servers = m_card->servers();
        if (m_card->isMcp() && servers)
            if (const std::optional<McpTool> tool = servers->tool(approval->connectionId, approval->tool))
                toolTitle = tool->displayTitle();
        return ApprovalHeader::make(*approval, m_card->askerName(), std::nullopt, std::nullopt, false, toolTitle).title;
    }
    return tr("Approval needed");
}

QString ApprovalHeaderPresentation::delegationNote() const
{
    const std::optional<Approval> &approval = m_card->approval();
    if (DelegationFeature *delegation = m_card->delegation(); delegation && approval)
        return delegation->approvalHeader(*approval).delegationNote;
    return {};
}

QString ApprovalHeaderPresentation::delegationNoteAccessibleName() const
{
    return tr("Delegated task. %1").arg(delegationNote());
}

QString ApprovalHeaderPresentation::phaseTitle() const
{
    const std::optional<ApprovalPhase> phase = m_card->phase();
    if (phase && m_card->isMcp())
        return McpApprovalPresentation::phaseTitle(*phase);
    return phase ? phase->title() : QString();
}

QString ApprovalHeaderPresentation::phaseTint(const ApprovalPhase &phase)
{
    switch (phase.kind) {
    case ApprovalPhase::succeeded: return u"pass"_s;
    case ApprovalPhase::failed:
    case ApprovalPhase::invalidated: return u"alert"_s;
    case ApprovalPhase::pending:
    case ApprovalPhase::needsReview: return u"emberText"_s;
    case ApprovalPhase::rejected:
    case ApprovalPhase::expired:
    case ApprovalPhase::approvedWaiting:
    case ApprovalPhase::executing:
    case ApprovalPhase::cancelled: break;
    }
    return u"muted"_s;
}

QString ApprovalHeaderPresentation::borderTint(const ApprovalPhase &phase)
{
    switch (phase.kind) {
    case ApprovalPhase::failed:
    case ApprovalPhase::invalidated: return u"alert"_s;
    case ApprovalPhase::pending:
    case ApprovalPhase::needsReview: return u"ember"_s;
    default: break;
    }
    return u"hairline"_s;
}

QString ApprovalHeaderPresentation::phaseTint() const
{
    const std::optional<ApprovalPhase> phase = m_card->phase();
    return phase ? phaseTint(*phase) : u"muted"_s;
}

QString ApprovalHeaderPresentation::borderTint() const
{
    const std::optional<ApprovalPhase> phase = m_card->phase();
    return phase ? borderTint(*phase) : u"hairline"_s;
}

QString ApprovalHeaderPresentation::accessibilityText() const
{
    if (!m_card->approval())
        return loadingText();
    return title() + u". "_s + phaseTitle();
}

QString ApprovalHeaderPresentation::loadingText()
{
    return tr("Loading approval");
}

} // namespace kov

#include "moc_approvalheaderpresentation.cpp"
