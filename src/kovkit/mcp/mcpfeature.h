#pragma once

// MCP for one signed-in account: its MCP servers, and the model of a Kov's MCP grants.

#include "account/accountcontext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class KovMcpGrantsModel;
class McpAPI;
class McpConnectionsModel;
class WebAuthenticator;
struct Kov;

class McpFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("mcp/mcpconnectionsmodel.h")
    Q_PROPERTY(kov::McpConnectionsModel *connections READ connections CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<McpAPI> api;
        std::shared_ptr<WebAuthenticator> authenticator; // opens a server's sign-in page
        QString callbackScheme;                          // the scheme on which the page comes back
    };

    McpFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~McpFeature() override;

    McpConnectionsModel *connections() const { return m_connections; }

    // A new model for one screen; the caller owns it.
    KovMcpGrantsModel *makeKovGrants(const Kov &kov);

    // The account ended: the servers' model stops.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    McpConnectionsModel *m_connections = nullptr;
};

} // namespace kov
