#include "mcp/mcpfeature.h"

#include "mcp/kovmcpgrantsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "records/account.h"

namespace kov {

McpFeature::McpFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_connections =
        new McpConnectionsModel(m_context, {m_services.api, m_services.authenticator, m_services.callbackScheme}, this);
}

McpFeature::~McpFeature() = default;

KovMcpGrantsModel *McpFeature::makeKovGrants(const Kov &kov)
{
    return new KovMcpGrantsModel(m_context, {m_services.api}, kov.id);
}

void McpFeature::stop()
{
    m_connections->stop();
}

} // namespace kov

#include "moc_mcpfeature.cpp"
