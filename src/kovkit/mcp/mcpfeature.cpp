#include "mcp/mcpfeature.h"

#include "mcp/kovmcpgrantsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "networking/workspaceevents.h"
#include "records/account.h"

namespace kov {

McpFeature::McpFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_connections =
        new McpConnectionsModel(m_context, {m_services.api, m_services.authenticator, m_services.callbackScheme}, this);
    // A server the conversations' streams announce is shown changed in the account's list.
    if (m_context.events)
        connect(m_context.events, &WorkspaceEvents::mcpConnectionUpdated, m_connections,
                [connections = m_connections](const McpConnection &connection) { connections->apply(connection); });
}

McpFeature::~McpFeature() = default;

KovMcpGrantsModel *McpFeature::makeKovGrants(const Kov &kov)
{
    auto *model = new KovMcpGrantsModel(m_context, {m_services.api}, kov.id);
    // A server that changes while its Kov's panel is open shows its new state there too.
    if (m_context.events)
        QObject::connect(m_context.events, &WorkspaceEvents::mcpConnectionUpdated, model,
                         [model](const McpConnection &connection) { model->apply(connection); });
    return model;
}

void McpFeature::stop()
{
    m_connections->stop();
}

} // namespace kov

#include "moc_mcpfeature.cpp"
