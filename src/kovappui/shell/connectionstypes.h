#pragma once

// The connections' and MCP servers' feature objects and models, made known to QML under their own names. They
// sit with the shell, beside the account session that reaches them (`session.connections`), so that
// qmllint types what every module reaches through it.

#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "connections/connectionsmodel.h"
#include "connections/kovaccessmodel.h"
#include "connections/kovgrantsmodel.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcpfeature.h"

// QML_FOREIGN needs the full QML header in Qt 6.4 (qqmlregistration.h alone does not declare QmlResolved).
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct ConnectionsFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ConnectionsFeature)
    QML_NAMED_ELEMENT(ConnectionsFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct ConnectionsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ConnectionsModel)
    QML_NAMED_ELEMENT(ConnectionsModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct KovAccessModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovAccessModel)
    QML_NAMED_ELEMENT(KovAccessModel)
    QML_UNCREATABLE("Made by the app model for a Kov's access screens.")
};

struct KovGrantsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovGrantsModel)
    QML_NAMED_ELEMENT(KovGrantsModel)
    QML_UNCREATABLE("Made by the app model for a Kov's connections panel.")
};

struct KovMcpGrantsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovMcpGrantsModel)
    QML_NAMED_ELEMENT(KovMcpGrantsModel)
    QML_UNCREATABLE("Made by the app model for a Kov's connections panel.")
};

// The feature object, as QML reaches it through the session.
struct McpFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::McpFeature)
    QML_NAMED_ELEMENT(McpFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct McpConnectionsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::McpConnectionsModel)
    QML_NAMED_ELEMENT(McpConnectionsModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct ApprovalsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ApprovalsModel)
    QML_NAMED_ELEMENT(ApprovalsModel)
    QML_UNCREATABLE("Made by the account session, one per account.")
};

} // namespace kov::qml
