#include "delegation/delegationfeature.h"

#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "networking/api/delegationapi.h"
#include "records/account.h"

namespace kov {

DelegationFeature::DelegationFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    DelegationsModel::Services delegations;
    delegations.api = m_services.api;
    delegations.kovName = m_context.queries.kovName;
    delegations.session = m_context.session;
    m_delegations = new DelegationsModel(std::move(delegations), this);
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
