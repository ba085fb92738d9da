#include "fakemcpapi.h"

namespace kov::test {

FakeMcpAPI::~FakeMcpAPI() = default;

QCoro::Task<McpDirectory> FakeMcpAPI::mcpDirectory(CancelToken cancel)
{
    return reply<McpDirectory>(QStringLiteral("mcpDirectory"), {}, cancel);
}

QCoro::Task<McpConnection> FakeMcpAPI::createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                           std::optional<QString> url,
                                                           std::optional<QString> displayName, CancelToken cancel)
{
    return reply<McpConnection>(
        QStringLiteral("createMcpConnection"),
        {{QStringLiteral("operationId"), operationId},
         {QStringLiteral("directoryId"), directoryId ? QJsonValue(*directoryId) : QJsonValue()},
         {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()},
         {QStringLiteral("displayName"), displayName ? QJsonValue(*displayName) : QJsonValue()}},
        cancel);
}

QCoro::Task<ConnectionStart> FakeMcpAPI::startMcpAuth(QString connectionId, QString returnScheme, CancelToken cancel)
{
    return reply<ConnectionStart>(
        QStringLiteral("startMcpAuth"),
        {{QStringLiteral("connectionId"), connectionId}, {QStringLiteral("returnScheme"), returnScheme}}, cancel);
}

QCoro::Task<McpConnection> FakeMcpAPI::completeMcpAuth(QString connectionId, QString code, QString state,
                                                       CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("completeMcpAuth"),
                                {{QStringLiteral("connectionId"), connectionId},
                                 {QStringLiteral("code"), code},
                                 {QStringLiteral("state"), state}},
                                cancel);
}

QCoro::Task<McpConnection> FakeMcpAPI::setMcpApiKey(QString connectionId, QString headerName, QString value,
                                                    CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("setMcpApiKey"),
                                {{QStringLiteral("connectionId"), connectionId},
                                 {QStringLiteral("headerName"), headerName},
                                 {QStringLiteral("value"), value}},
                                cancel);
}

QCoro::Task<QList<McpConnection>> FakeMcpAPI::mcpConnections(CancelToken cancel)
{
    return reply<QList<McpConnection>>(QStringLiteral("mcpConnections"), {}, cancel);
}

QCoro::Task<McpConnection> FakeMcpAPI::mcpConnection(QString id, CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("mcpConnection"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<McpConnection> FakeMcpAPI::refreshMcpConnection(QString id, CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("refreshMcpConnection"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<McpConnection> FakeMcpAPI::reviewMcpConnection(QString id, CancelToken cancel)
{
    return reply<McpConnection>(QStringLiteral("reviewMcpConnection"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<> FakeMcpAPI::deleteMcpConnection(QString id, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteMcpConnection"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<KovMcpGrant>> FakeMcpAPI::kovMcpGrants(QString kovId, CancelToken cancel)
{
    return reply<QList<KovMcpGrant>>(QStringLiteral("kovMcpGrants"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<KovMcpGrant> FakeMcpAPI::setKovMcpGrant(QString kovId, QString connectionId,
                                                    QList<McpGrantToolRequest> tools, CancelToken cancel)
{
    return reply<KovMcpGrant>(QStringLiteral("setKovMcpGrant"),
                              {{QStringLiteral("kovId"), kovId},
                               {QStringLiteral("connectionId"), connectionId},
                               {QStringLiteral("tools"), arg(tools)}},
                              cancel);
}

QCoro::Task<> FakeMcpAPI::removeKovMcpGrant(QString kovId, QString connectionId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("removeKovMcpGrant"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}}, cancel);
}

} // namespace kov::test
