#include "approvalcardpresentation.h"

#include "connections/approvalsmodel.h"
#include "core/taskscope.h"
#include "delegation/delegationfeature.h"
#include "mcp/mcpconnectionsmodel.h"

#include <utility>

namespace kov {

namespace {

QCoro::Task<> closeOnceTakenTask(QPointer<QObject> part, QCoro::Task<bool> work, std::function<void()> close)
{
    const bool taken = co_await std::move(work);
    if (taken && part)
        close();
}

} // namespace

ApprovalCardPresentation::ApprovalCardPresentation(QObject *parent)
    : QObject(parent)
    , m_header(new ApprovalHeaderPresentation(this))
    , m_request(new ApprovalRequestPresentation(this))
    , m_editForm(new ApprovalEditFormPresentation(this))
    , m_review(new ApprovalReviewPresentation(this))
    , m_outcome(new ApprovalOutcomePresentation(this))
{}

void ApprovalCardPresentation::closeOnceTaken(QObject *part, QCoro::Task<bool> work, std::function<void()> close)
{
    runDetached(closeOnceTakenTask(part, std::move(work), std::move(close)));
}

ApprovalsModel *ApprovalCardPresentation::approvals() const
{
    return m_approvals;
}

void ApprovalCardPresentation::setApprovals(ApprovalsModel *approvals)
{
    if (m_approvals == approvals)
        return;
    disconnect(m_watch);
    m_approvals = approvals;
    if (m_approvals)
        m_watch = connect(m_approvals, &ApprovalsModel::changed, this, &ApprovalCardPresentation::reread);
    Q_EMIT sourceChanged();
    reread();
}

void ApprovalCardPresentation::setApprovalId(const QString &id)
{
    if (m_approvalId == id)
        return;
    m_approvalId = id;
    // Another approval: nothing of the last one's forms carries over.
    m_approval.reset();
    m_shownPhase.reset();
    m_editForm->close();
    m_review->reset();
    Q_EMIT sourceChanged();
    reread();
}

DelegationFeature *ApprovalCardPresentation::delegation() const
{
    return m_delegation;
}

void ApprovalCardPresentation::setDelegation(DelegationFeature *delegation)
{
    if (m_delegation == delegation)
        return;
    m_delegation = delegation;
    Q_EMIT sourceChanged();
    Q_EMIT changed();
}

void ApprovalCardPresentation::setAskerName(const QString &name)
{
    if (m_askerName == name)
        return;
    m_askerName = name;
    Q_EMIT sourceChanged();
    Q_EMIT changed();
}

McpConnectionsModel *ApprovalCardPresentation::servers() const
{
    return m_servers;
}

void ApprovalCardPresentation::setServers(McpConnectionsModel *servers)
{
    if (m_servers == servers)
        return;
    disconnect(m_toolsWatch);
    m_servers = servers;
    // A server's tool list arriving names the call and brings the tool's hints.
    if (m_servers)
        m_toolsWatch =
            connect(m_servers, &McpConnectionsModel::connectionsChanged, this, &ApprovalCardPresentation::changed);
    Q_EMIT sourceChanged();
    Q_EMIT changed();
}

void ApprovalCardPresentation::reread()
{
    const std::optional<Approval> previous = m_approval;
    m_approval = m_approvals && !m_approvalId.isEmpty() ? m_approvals->approval(m_approvalId) : std::nullopt;
    const std::optional<ApprovalPhase> current = phase();
    // A new version, or a phase that leaves pending, closes the form: what it edited is gone.
    if (previous && m_approval && previous->version != m_approval->version)
        m_editForm->close();
    if (m_shownPhase && current && current->kind != m_shownPhase && current->kind != ApprovalPhase::pending)
        m_editForm->close();
    if (current)
        m_shownPhase = current->kind;
    Q_EMIT changed();
}

std::optional<ApprovalPhase> ApprovalCardPresentation::phase() const
{
    if (!m_approvals || !m_approval)
        return std::nullopt;
    return m_approvals->phase(*m_approval);
}

bool ApprovalCardPresentation::isIssue() const
{
    return m_approval && m_approval->issueDraft().has_value();
}

bool ApprovalCardPresentation::isMcp() const
{
    return m_approval && McpToolName::isMcp(m_approval->tool);
}

std::optional<McpApprovalPresentation> ApprovalCardPresentation::mcp() const
{
    if (!isMcp())
        return std::nullopt;
    // The tool as the account holds it names the call and supplies the hints the approval lacks.
    const McpConnectionsModel *servers = m_servers;
    return McpApprovalPresentation::make(
        *m_approval, servers ? servers->tool(m_approval->connectionId, m_approval->tool) : std::nullopt);
}

ApprovalCardPresentation::State ApprovalCardPresentation::state() const
{
    const std::optional<ApprovalPhase> current = phase();
    if (!current)
        return State::Nothing;
    switch (current->kind) {
    case ApprovalPhase::pending: return State::Decide;
    case ApprovalPhase::approvedWaiting:
    case ApprovalPhase::executing: return State::Working;
    case ApprovalPhase::needsReview: return State::Review;
    case ApprovalPhase::succeeded: return current->url ? State::Link : State::Confirmed;
    case ApprovalPhase::failed: return current->message ? State::Failed : State::Nothing;
    default: break;
    }
    return State::Nothing;
}

bool ApprovalCardPresentation::busy() const
{
    return m_approvals && m_approvals->isBusy(m_approvalId);
}

bool ApprovalCardPresentation::canDecide() const
{
    return m_approvals && m_approval && m_approvals->canDecide(*m_approval);
}

QString ApprovalCardPresentation::approveHint() const
{
    if (const std::optional<McpApprovalPresentation> view = mcp())
        return view->approveHint();
    return tr("Creates this issue on GitHub with exactly the text shown");
}

QString ApprovalCardPresentation::rejectText()
{
    return tr("Reject");
}

QString ApprovalCardPresentation::approveText()
{
    return tr("Approve");
}

void ApprovalCardPresentation::approve()
{
    if (m_approvals && canDecide())
        m_approvals->decide(m_approvalId, ApprovalDecision::approve);
}

void ApprovalCardPresentation::reject()
{
    if (m_approvals && canDecide())
        m_approvals->decide(m_approvalId, ApprovalDecision::reject);
}

} // namespace kov

#include "moc_approvalcardpresentation.cpp"
