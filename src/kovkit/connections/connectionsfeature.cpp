#include "connections/connectionsfeature.h"

#include "connections/approvalsmodel.h"
#include "connections/connectionsmodel.h"
#include "connections/kovaccessmodel.h"
#include "connections/kovgrantsmodel.h"
#include "networking/workspaceevents.h"
#include "records/account.h"

namespace kov {

ConnectionsFeature::ConnectionsFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_connections = new ConnectionsModel(
        m_context, {m_services.connections, m_services.authenticator, m_services.callbackScheme}, this);

    m_approvals = new ApprovalsModel(m_context, {m_services.approvals, true}, this);
    // A connected account the conversations' streams announce is shown changed in the list.
    if (m_context.events)
        connect(m_context.events, &WorkspaceEvents::connectionUpdated, m_connections,
                [connections = m_connections](const Connection &connection) { connections->apply(connection); });
}

ConnectionsFeature::~ConnectionsFeature() = default;

KovGrantsModel *ConnectionsFeature::makeKovGrants(const Kov &kov)
{
    return new KovGrantsModel(m_context, {m_services.connections}, kov.id);
}

KovAccessModel *ConnectionsFeature::makeKovAccess(const Kov &kov)
{
    return new KovAccessModel(m_context, {m_services.connections, m_services.delegation}, kov.id);
}

void ConnectionsFeature::stop()
{
    m_approvals->stopTracking();
    m_approvals->stop();
    m_connections->stop();
}

} // namespace kov

#include "moc_connectionsfeature.cpp"
