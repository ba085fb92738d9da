#pragma once

#include "fakeapi.h"
#include "networking/api/connectionsapi.h"

namespace kov::test {

class FakeConnectionsAPI : public virtual ConnectionsAPI, public FakeAPIBase
{
public:
    QCoro::Task<ConnectionStart> startGitHubConnection(QString operationId, QString returnScheme,
                                                       CancelToken = {}) override
    {
        return reply<ConnectionStart>(
            QStringLiteral("startGitHubConnection"),
            {{QStringLiteral("operationId"), operationId}, {QStringLiteral("returnScheme"), returnScheme}});
    }
    QCoro::Task<Connection> completeGitHubConnection(QString code, QString state, CancelToken = {}) override
    {
        return reply<Connection>(QStringLiteral("completeGitHubConnection"),
                                 {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}});
    }
    QCoro::Task<QList<Connection>> connections(CancelToken = {}) override
    {
        return reply<QList<Connection>>(QStringLiteral("connections"), {});
    }
    QCoro::Task<Connection> connection(QString id, CancelToken = {}) override
    {
        return reply<Connection>(QStringLiteral("connection"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<QList<Repository>> repositories(QString connectionId, CancelToken = {}) override
    {
        return reply<QList<Repository>>(QStringLiteral("repositories"),
                                        {{QStringLiteral("connectionId"), connectionId}});
    }
    QCoro::Task<> disconnect(QString connectionId, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("disconnect"), {{QStringLiteral("connectionId"), connectionId}});
    }
    QCoro::Task<QList<KovConnectionGrant>> kovGrants(QString kovId, CancelToken = {}) override
    {
        return reply<QList<KovConnectionGrant>>(QStringLiteral("kovGrants"), {{QStringLiteral("kovId"), kovId}});
    }
    QCoro::Task<KovConnectionGrant> setGrant(QString kovId, QString connectionId, QList<QString> repositories,
                                             QList<QString> operations, CancelToken = {}) override
    {
        return reply<KovConnectionGrant>(QStringLiteral("setGrant"),
                                         {{QStringLiteral("kovId"), kovId},
                                          {QStringLiteral("connectionId"), connectionId},
                                          {QStringLiteral("repositories"), arg(repositories)},
                                          {QStringLiteral("operations"), arg(operations)}});
    }
    QCoro::Task<> removeGrant(QString kovId, QString connectionId, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("removeGrant"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}});
    }
    QCoro::Task<ConnectionAccess> connectionAccess(QString kovId, CancelToken = {}) override
    {
        return reply<ConnectionAccess>(QStringLiteral("connectionAccess"), {{QStringLiteral("kovId"), kovId}});
    }
    QCoro::Task<ConnectionAccess> setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                      CancelToken = {}) override
    {
        return reply<ConnectionAccess>(QStringLiteral("setConnectionAccess"),
                                       {{QStringLiteral("kovId"), kovId}, {QStringLiteral("mode"), arg(mode)}});
    }
};

} // namespace kov::test
