#include "delegation/delegationfeature.h"

#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "networking/workspaceevents.h"
#include "records/account.h"

namespace kov {

DelegationFeature::DelegationFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    DelegationsModel::Services delegations;
    delegations.api = m_services.api;
    delegations.files = m_services.files;
    delegations.pendingApprovals = m_services.pendingApprovals;
    delegations.mcpServerName = m_services.mcpServerName;
    m_delegations = new DelegationsModel(m_context, std::move(delegations), this);
    // Every conversation's stream speaks here, a group's or one whose model keeps a store of its own too.
    if (m_context.events)
        connect(m_context.events, &WorkspaceEvents::taskUpdated, m_delegations, &DelegationsModel::apply);
}

DelegationFeature::~DelegationFeature() = default;

KovDelegationModel *DelegationFeature::makeKovDelegation(const Kov &kov)
{
    return new KovDelegationModel(m_context, {m_services.api}, kov.id);
}

ApprovalHeader DelegationFeature::approvalHeader(const Approval &approval) const
{
    std::optional<Delegation> task = m_delegations->taskForChildRun(approval.runId);
    if (!task)
        task = m_delegations->taskForChildConversation(approval.conversationId);
    // Only a qualified MCP tool name ("server__tool", both parts present) has a tool title.
    std::optional<QString> toolTitle;
    if (McpToolName::isMcp(approval.tool) && m_services.mcpTool)
        if (const std::optional<McpTool> tool = m_services.mcpTool(approval.connectionId, approval.tool))
            toolTitle = tool->displayTitle();
    const std::optional<QString> parentName = task ? m_context.queries.nameOfKov(task->senderKovId) : std::nullopt;
    return ApprovalHeader::make(approval, m_context.queries.nameOfKov(approval.kovId), task, parentName, false,
                                toolTitle);
}

void DelegationFeature::stop()
{
    m_delegations->clearAll();
    m_delegations->stop();
}

} // namespace kov

#include "moc_delegationfeature.cpp"
