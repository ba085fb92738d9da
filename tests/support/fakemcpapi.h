#pragma once

#include "fakeapi.h"
#include "networking/api/mcpapi.h"

namespace kov::test {

// mcpConnections and kovMcpGrants are scripted with the lists themselves; an absent optional argument is
// logged as null.
class FakeMcpAPI : public virtual McpAPI, public FakeAPIBase
{
public:
    QCoro::Task<McpDirectory> mcpDirectory(CancelToken = {}) override
    {
        return reply<McpDirectory>(QStringLiteral("mcpDirectory"), {});
    }
    QCoro::Task<McpConnection> createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                   std::optional<QString> url, std::optional<QString> displayName,
                                                   CancelToken = {}) override
    {
        return reply<McpConnection>(
            QStringLiteral("createMcpConnection"),
            {{QStringLiteral("operationId"), operationId},
             {QStringLiteral("directoryId"), directoryId ? QJsonValue(*directoryId) : QJsonValue()},
             {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()},
             {QStringLiteral("displayName"), displayName ? QJsonValue(*displayName) : QJsonValue()}});
    }
    QCoro::Task<ConnectionStart> startMcpAuth(QString connectionId, QString returnScheme, CancelToken = {}) override
    {
        return reply<ConnectionStart>(QStringLiteral("startMcpAuth"), {{QStringLiteral("connectionId"), connectionId},
                                                                       {QStringLiteral("returnScheme"), returnScheme}});
    }
    QCoro::Task<McpConnection> completeMcpAuth(QString connectionId, QString code, QString state,
                                               CancelToken = {}) override
    {
        return reply<McpConnection>(QStringLiteral("completeMcpAuth"), {{QStringLiteral("connectionId"), connectionId},
                                                                        {QStringLiteral("code"), code},
                                                                        {QStringLiteral("state"), state}});
    }
    QCoro::Task<McpConnection> setMcpApiKey(QString connectionId, QString headerName, QString value,
                                            CancelToken = {}) override
    {
        return reply<McpConnection>(QStringLiteral("setMcpApiKey"), {{QStringLiteral("connectionId"), connectionId},
                                                                     {QStringLiteral("headerName"), headerName},
                                                                     {QStringLiteral("value"), value}});
    }
    QCoro::Task<QList<McpConnection>> mcpConnections(CancelToken = {}) override
    {
        return reply<QList<McpConnection>>(QStringLiteral("mcpConnections"), {});
    }
    QCoro::Task<McpConnection> mcpConnection(QString id, CancelToken = {}) override
    {
        return reply<McpConnection>(QStringLiteral("mcpConnection"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<McpConnection> refreshMcpConnection(QString id, CancelToken = {}) override
    {
        return reply<McpConnection>(QStringLiteral("refreshMcpConnection"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<McpConnection> reviewMcpConnection(QString id, CancelToken = {}) override
    {
        return reply<McpConnection>(QStringLiteral("reviewMcpConnection"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<> deleteMcpConnection(QString id, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("deleteMcpConnection"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<QList<KovMcpGrant>> kovMcpGrants(QString kovId, CancelToken = {}) override
    {
        return reply<QList<KovMcpGrant>>(QStringLiteral("kovMcpGrants"), {{QStringLiteral("kovId"), kovId}});
    }
    QCoro::Task<KovMcpGrant> setKovMcpGrant(QString kovId, QString connectionId, QList<McpGrantToolRequest> tools,
                                            CancelToken = {}) override
    {
        return reply<KovMcpGrant>(QStringLiteral("setKovMcpGrant"), {{QStringLiteral("kovId"), kovId},
                                                                     {QStringLiteral("connectionId"), connectionId},
                                                                     {QStringLiteral("tools"), arg(tools)}});
    }
    QCoro::Task<> removeKovMcpGrant(QString kovId, QString connectionId, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("removeKovMcpGrant"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}});
    }
};

} // namespace kov::test
