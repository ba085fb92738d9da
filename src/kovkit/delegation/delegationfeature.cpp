#include "delegation/delegationfeature.h"

#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "networking/api/delegationapi.h"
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

void DelegationFeature::stop()
{
    m_delegations->clearAll();
    m_delegations->stop();
}

} // namespace kov

#include "moc_delegationfeature.cpp"
