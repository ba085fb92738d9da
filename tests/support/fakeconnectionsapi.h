#pragma once

#include "fakeapi.h"
#include "networking/api/connectionsapi.h"

namespace kov::test {

class FakeConnectionsAPI : public virtual ConnectionsAPI, public FakeAPIBase
{
public:
    QCoro::Task<ConnectionStart> startGitHubConnection(QString operationId, QString returnScheme,
                                                       CancelToken cancel = {}) override
    {
        return reply<ConnectionStart>(
            QStringLiteral("startGitHubConnection"),
            {{QStringLiteral("operationId"), operationId}, {QStringLiteral("returnScheme"), returnScheme}}, cancel);
    }
    QCoro::Task<Connection> completeGitHubConnection(QString code, QString state, CancelToken cancel = {}) override
    {
        return reply<Connection>(QStringLiteral("completeGitHubConnection"),
                                 {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}}, cancel);
    }
    QCoro::Task<QList<Connection>> connections(CancelToken cancel = {}) override
    {
        return reply<QList<Connection>>(QStringLiteral("connections"), {}, cancel);
    }
    QCoro::Task<Connection> connection(QString id, CancelToken cancel = {}) override
    {
        return reply<Connection>(QStringLiteral("connection"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<Repository>> repositories(QString connectionId, CancelToken cancel = {}) override
    {
        return reply<QList<Repository>>(QStringLiteral("repositories"),
                                        {{QStringLiteral("connectionId"), connectionId}}, cancel);
    }
    QCoro::Task<> disconnect(QString connectionId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("disconnect"), {{QStringLiteral("connectionId"), connectionId}}, cancel);
    }
    QCoro::Task<QList<KovConnectionGrant>> kovGrants(QString kovId, CancelToken cancel = {}) override
    {
        return reply<QList<KovConnectionGrant>>(QStringLiteral("kovGrants"), {{QStringLiteral("kovId"), kovId}},
                                                cancel);
    }
    QCoro::Task<KovConnectionGrant> setGrant(QString kovId, QString connectionId, QList<QString> repositories,
                                             QList<QString> operations, CancelToken cancel = {}) override
    {
        return reply<KovConnectionGrant>(QStringLiteral("setGrant"),
                                         {{QStringLiteral("kovId"), kovId},
                                          {QStringLiteral("connectionId"), connectionId},
                                          {QStringLiteral("repositories"), arg(repositories)},
                                          {QStringLiteral("operations"), arg(operations)}},
                                         cancel);
    }
    QCoro::Task<> removeGrant(QString kovId, QString connectionId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("removeGrant"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}}, cancel);
    }
    QCoro::Task<ConnectionAccess> connectionAccess(QString kovId, CancelToken cancel = {}) override
    {
        return reply<ConnectionAccess>(QStringLiteral("connectionAccess"), {{QStringLiteral("kovId"), kovId}}, cancel);
    }
    QCoro::Task<ConnectionAccess> setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                      CancelToken cancel = {}) override
    {
        return reply<ConnectionAccess>(QStringLiteral("setConnectionAccess"),
                                       {{QStringLiteral("kovId"), kovId}, {QStringLiteral("mode"), arg(mode)}}, cancel);
    }
};

} // namespace kov::test
