#include "networking/api/mcpapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<McpDirectory> McpAPI::mcpDirectory(CancelToken)
{
    return unimplementedOperation<McpDirectory>();
}

QCoro::Task<McpConnection> McpAPI::createMcpConnection(QString, std::optional<QString>, std::optional<QString>,
                                                       std::optional<QString>, CancelToken)
{
    return unimplementedOperation<McpConnection>();
}

QCoro::Task<ConnectionStart> McpAPI::startMcpAuth(QString, QString, CancelToken)
{
    return unimplementedOperation<ConnectionStart>();
}

QCoro::Task<McpConnection> McpAPI::completeMcpAuth(QString, QString, QString, CancelToken)
{
    return unimplementedOperation<McpConnection>();
}

QCoro::Task<McpConnection> McpAPI::setMcpApiKey(QString, QString, QString, CancelToken)
{
    return unimplementedOperation<McpConnection>();
}

QCoro::Task<QList<McpConnection>> McpAPI::mcpConnections(CancelToken)
{
    return unimplementedOperation<QList<McpConnection>>();
}

QCoro::Task<McpConnection> McpAPI::mcpConnection(QString, CancelToken)
{
    return unimplementedOperation<McpConnection>();
}

QCoro::Task<McpConnection> McpAPI::refreshMcpConnection(QString, CancelToken)
{
    return unimplementedOperation<McpConnection>();
}

QCoro::Task<McpConnection> McpAPI::reviewMcpConnection(QString, CancelToken)
{
    return unimplementedOperation<McpConnection>();
}

QCoro::Task<> McpAPI::deleteMcpConnection(QString, CancelToken)
{
    return unimplementedOperation<>();
}

QCoro::Task<QList<KovMcpGrant>> McpAPI::kovMcpGrants(QString, CancelToken)
{
    return unimplementedOperation<QList<KovMcpGrant>>();
}

QCoro::Task<KovMcpGrant> McpAPI::setKovMcpGrant(QString, QString, QList<McpGrantToolRequest>, CancelToken)
{
    return unimplementedOperation<KovMcpGrant>();
}

QCoro::Task<> McpAPI::removeKovMcpGrant(QString, QString, CancelToken)
{
    return unimplementedOperation<>();
}

} // namespace kov
