#pragma once

#include "fakeapi.h"
#include "networking/api/mcpapi.h"

namespace kov::test {

// mcpConnections and kovMcpGrants are scripted with the lists themselves; an absent optional argument is
// logged as null.
class FakeMcpAPI : public virtual McpAPI, public FakeAPIBase
{
public:
    QCoro::Task<McpDirectory> mcpDirectory(CancelToken cancel = {}) override
    {
        return reply<McpDirectory>(QStringLiteral("mcpDirectory"), {}, cancel);
    }
    QCoro::Task<McpConnection> createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                   std::optional<QString> url, std::optional<QString> displayName,
                                                   CancelToken cancel = {}) override
    {
        return reply<McpConnection>(
            QStringLiteral("createMcpConnection"),
            {{QStringLiteral("operationId"), operationId},
             {QStringLiteral("directoryId"), directoryId ? QJsonValue(*directoryId) : QJsonValue()},
             {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()},
             {QStringLiteral("displayName"), displayName ? QJsonValue(*displayName) : QJsonValue()}},
            cancel);
    }
    QCoro::Task<ConnectionStart> startMcpAuth(QString connectionId, QString returnScheme,
                                              CancelToken cancel = {}) override
    {
        return reply<ConnectionStart>(
            QStringLiteral("startMcpAuth"),
            {{QStringLiteral("connectionId"), connectionId}, {QStringLiteral("returnScheme"), returnScheme}}, cancel);
    }
    QCoro::Task<McpConnection> completeMcpAuth(QString connectionId, QString code, QString state,
                                               CancelToken cancel = {}) override
    {
        return reply<McpConnection>(QStringLiteral("completeMcpAuth"),
                                    {{QStringLiteral("connectionId"), connectionId},
                                     {QStringLiteral("code"), code},
                                     {QStringLiteral("state"), state}},
                                    cancel);
    }
    QCoro::Task<McpConnection> setMcpApiKey(QString connectionId, QString headerName, QString value,
                                            CancelToken cancel = {}) override
    {
        return reply<McpConnection>(QStringLiteral("setMcpApiKey"),
                                    {{QStringLiteral("connectionId"), connectionId},
                                     {QStringLiteral("headerName"), headerName},
                                     {QStringLiteral("value"), value}},
                                    cancel);
    }
    QCoro::Task<QList<McpConnection>> mcpConnections(CancelToken cancel = {}) override
    {
        return reply<QList<McpConnection>>(QStringLiteral("mcpConnections"), {}, cancel);
    }
    QCoro::Task<McpConnection> mcpConnection(QString id, CancelToken cancel = {}) override
    {
        return reply<McpConnection>(QStringLiteral("mcpConnection"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<McpConnection> refreshMcpConnection(QString id, CancelToken cancel = {}) override
    {
        return reply<McpConnection>(QStringLiteral("refreshMcpConnection"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<McpConnection> reviewMcpConnection(QString id, CancelToken cancel = {}) override
    {
        return reply<McpConnection>(QStringLiteral("reviewMcpConnection"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<> deleteMcpConnection(QString id, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteMcpConnection"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<KovMcpGrant>> kovMcpGrants(QString kovId, CancelToken cancel = {}) override
    {
        return reply<QList<KovMcpGrant>>(QStringLiteral("kovMcpGrants"), {{QStringLiteral("kovId"), kovId}}, cancel);
    }
    QCoro::Task<KovMcpGrant> setKovMcpGrant(QString kovId, QString connectionId, QList<McpGrantToolRequest> tools,
                                            CancelToken cancel = {}) override
    {
        return reply<KovMcpGrant>(QStringLiteral("setKovMcpGrant"),
                                  {{QStringLiteral("kovId"), kovId},
                                   {QStringLiteral("connectionId"), connectionId},
                                   {QStringLiteral("tools"), arg(tools)}},
                                  cancel);
    }
    QCoro::Task<> removeKovMcpGrant(QString kovId, QString connectionId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("removeKovMcpGrant"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}}, cancel);
    }
};

} // namespace kov::test
