#pragma once

#include "core/async.h"
#include "records/githubconnection.h"
#include "records/mcpconnection.h"
#include "records/mcpdirectory.h"
#include "records/mcpgrant.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// MCP servers: the directory, connecting a server (browser sign-in or API key), reading, refreshing, reviewing and
// removing connections, and the per-Kov grants of their tools.
class McpAPI
{
public:
    virtual ~McpAPI() = default;

    virtual QCoro::Task<McpDirectory> mcpDirectory(CancelToken cancel = {}) = 0;
    // A server from the directory (`directoryId`) or by address (`url`).
    virtual QCoro::Task<McpConnection> createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                           std::optional<QString> url,
                                                           std::optional<QString> displayName,
                                                           CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ConnectionStart> startMcpAuth(QString connectionId, QString returnScheme,
                                                      CancelToken cancel = {}) = 0;
    virtual QCoro::Task<McpConnection> completeMcpAuth(QString connectionId, QString code, QString state,
                                                       CancelToken cancel = {}) = 0;
    virtual QCoro::Task<McpConnection> setMcpApiKey(QString connectionId, QString headerName, QString value,
                                                    CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<McpConnection>> mcpConnections(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<McpConnection> mcpConnection(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<McpConnection> refreshMcpConnection(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<McpConnection> reviewMcpConnection(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteMcpConnection(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<KovMcpGrant>> kovMcpGrants(QString kovId, CancelToken cancel = {}) = 0;
    // The tools in the caller's order; no tools leaves the Kov none of this server's tools.
    virtual QCoro::Task<KovMcpGrant> setKovMcpGrant(QString kovId, QString connectionId,
                                                    QList<McpGrantToolRequest> tools, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> removeKovMcpGrant(QString kovId, QString connectionId, CancelToken cancel = {}) = 0;
};

} // namespace kov
