#include "fakeconnectionsapi.h"

namespace kov::test {

FakeConnectionsAPI::~FakeConnectionsAPI() = default;

QCoro::Task<ConnectionStart> FakeConnectionsAPI::startGitHubConnection(QString operationId, QString returnScheme,
                                                                       CancelToken cancel)
{
    return reply<ConnectionStart>(
        QStringLiteral("startGitHubConnection"),
        {{QStringLiteral("operationId"), operationId}, {QStringLiteral("returnScheme"), returnScheme}}, cancel);
}

QCoro::Task<Connection> FakeConnectionsAPI::completeGitHubConnection(QString code, QString state, CancelToken cancel)
{
    return reply<Connection>(QStringLiteral("completeGitHubConnection"),
                             {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}}, cancel);
}

QCoro::Task<QList<Connection>> FakeConnectionsAPI::connections(CancelToken cancel)
{
    return reply<QList<Connection>>(QStringLiteral("connections"), {}, cancel);
}

QCoro::Task<Connection> FakeConnectionsAPI::connection(QString id, CancelToken cancel)
{
    return reply<Connection>(QStringLiteral("connection"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<Repository>> FakeConnectionsAPI::repositories(QString connectionId, CancelToken cancel)
{
    return reply<QList<Repository>>(QStringLiteral("repositories"), {{QStringLiteral("connectionId"), connectionId}},
                                    cancel);
}

QCoro::Task<> FakeConnectionsAPI::disconnect(QString connectionId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("disconnect"), {{QStringLiteral("connectionId"), connectionId}}, cancel);
}

QCoro::Task<QList<KovConnectionGrant>> FakeConnectionsAPI::kovGrants(QString kovId, CancelToken cancel)
{
    return reply<QList<KovConnectionGrant>>(QStringLiteral("kovGrants"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<KovConnectionGrant> FakeConnectionsAPI::setGrant(QString kovId, QString connectionId,
                                                             QList<QString> repositories, QList<QString> operations,
                                                             CancelToken cancel)
{
    return reply<KovConnectionGrant>(QStringLiteral("setGrant"),
                                     {{QStringLiteral("kovId"), kovId},
                                      {QStringLiteral("connectionId"), connectionId},
                                      {QStringLiteral("repositories"), arg(repositories)},
                                      {QStringLiteral("operations"), arg(operations)}},
                                     cancel);
}

QCoro::Task<> FakeConnectionsAPI::removeGrant(QString kovId, QString connectionId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("removeGrant"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("connectionId"), connectionId}}, cancel);
}

QCoro::Task<ConnectionAccess> FakeConnectionsAPI::connectionAccess(QString kovId, CancelToken cancel)
{
    return reply<ConnectionAccess>(QStringLiteral("connectionAccess"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<ConnectionAccess> FakeConnectionsAPI::setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                                      CancelToken cancel)
{
    return reply<ConnectionAccess>(QStringLiteral("setConnectionAccess"),
                                   {{QStringLiteral("kovId"), kovId}, {QStringLiteral("mode"), arg(mode)}}, cancel);
}

} // namespace kov::test
