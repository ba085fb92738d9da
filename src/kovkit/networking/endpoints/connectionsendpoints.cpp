#include "networking/endpoints/connectionsendpoints.h"

#include "networking/requestbodies/connectionsbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

APIRequest deletion(QString path)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = std::move(path);
    return call;
}

QString connectionPath(const QString &id)
{
    return u"/connections/"_s + pathSegment(id);
}

QString kovPath(const QString &kovId, const QString &rest)
{
    return u"/kovs/"_s + pathSegment(kovId) + rest;
}

} // namespace

QCoro::Task<ConnectionStart> ConnectionsEndpoints::startGitHubConnection(QString operationId, QString returnScheme,
                                                                         CancelToken cancel)
{
    return m_pipeline->request<ConnectionStart>(u"POST"_s, u"/connections/github/start"_s, {},
                                                StartBody{std::move(operationId), std::move(returnScheme)}, true, true,
                                                std::move(cancel));
}

QCoro::Task<Connection> ConnectionsEndpoints::completeGitHubConnection(QString code, QString state, CancelToken cancel)
{
    // The code is good for one exchange only: never sent twice.
    return m_pipeline->request<Connection>(u"POST"_s, u"/connections/github/complete"_s, {},
                                           CompleteBody{std::move(code), std::move(state)}, true, false,
                                           std::move(cancel));
}

QCoro::Task<QList<Connection>> ConnectionsEndpoints::connections(CancelToken cancel)
{
    const ConnectionsResponse answer = co_await m_pipeline->request<ConnectionsResponse>(
        u"GET"_s, u"/connections"_s, {}, NoBody{}, true, true, std::move(cancel));
    co_return answer.connections;
}

QCoro::Task<Connection> ConnectionsEndpoints::connection(QString id, CancelToken cancel)
{
    return m_pipeline->request<Connection>(u"GET"_s, connectionPath(id), {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<QList<Repository>> ConnectionsEndpoints::repositories(QString connectionId, CancelToken cancel)
{
    const RepositoriesResponse answer = co_await m_pipeline->request<RepositoriesResponse>(
        u"GET"_s, connectionPath(connectionId) + u"/repositories"_s, {}, NoBody{}, true, true, std::move(cancel));
    co_return answer.repositories;
}

QCoro::Task<> ConnectionsEndpoints::disconnect(QString connectionId, CancelToken cancel)
{
    return m_pipeline->requestNoContent(deletion(connectionPath(connectionId)), std::move(cancel));
}

QCoro::Task<QList<KovConnectionGrant>> ConnectionsEndpoints::kovGrants(QString kovId, CancelToken cancel)
{
    const GrantsResponse answer = co_await m_pipeline->request<GrantsResponse>(
        u"GET"_s, kovPath(kovId, u"/connections"_s), {}, NoBody{}, true, true, std::move(cancel));
    co_return answer.grants;
}

QCoro::Task<KovConnectionGrant> ConnectionsEndpoints::setGrant(QString kovId, QString connectionId,
                                                               QList<QString> repositories, QList<QString> operations,
                                                               CancelToken cancel)
{
    return m_pipeline->request<KovConnectionGrant>(
        u"PUT"_s, kovPath(kovId, u"/connections/"_s + pathSegment(connectionId)), {},
        GrantBody{std::move(repositories), std::move(operations)}, true, true, std::move(cancel));
}

QCoro::Task<> ConnectionsEndpoints::removeGrant(QString kovId, QString connectionId, CancelToken cancel)
{
    return m_pipeline->requestNoContent(deletion(kovPath(kovId, u"/connections/"_s + pathSegment(connectionId))),
                                        std::move(cancel));
}

QCoro::Task<ConnectionAccess> ConnectionsEndpoints::connectionAccess(QString kovId, CancelToken cancel)
{
    return m_pipeline->request<ConnectionAccess>(u"GET"_s, kovPath(kovId, u"/connection-access"_s), {}, NoBody{}, true,
                                                 true, std::move(cancel));
}

QCoro::Task<ConnectionAccess> ConnectionsEndpoints::setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                                        CancelToken cancel)
{
    return m_pipeline->request<ConnectionAccess>(u"PUT"_s, kovPath(kovId, u"/connection-access"_s), {},
                                                 AccessBody{mode}, true, true, std::move(cancel));
}

} // namespace kov
