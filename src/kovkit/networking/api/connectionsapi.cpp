#include "networking/api/connectionsapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<ConnectionStart> ConnectionsAPI::startGitHubConnection(QString, QString, CancelToken)
{
    return unimplementedOperation<ConnectionStart>();
}

QCoro::Task<Connection> ConnectionsAPI::completeGitHubConnection(QString, QString, CancelToken)
{
    return unimplementedOperation<Connection>();
}

QCoro::Task<QList<Connection>> ConnectionsAPI::connections(CancelToken)
{
    return unimplementedOperation<QList<Connection>>();
}

QCoro::Task<Connection> ConnectionsAPI::connection(QString, CancelToken)
{
    return unimplementedOperation<Connection>();
}

QCoro::Task<QList<Repository>> ConnectionsAPI::repositories(QString, CancelToken)
{
    return unimplementedOperation<QList<Repository>>();
}

QCoro::Task<> ConnectionsAPI::disconnect(QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<QList<KovConnectionGrant>> ConnectionsAPI::kovGrants(QString, CancelToken)
{
    return unimplementedOperation<QList<KovConnectionGrant>>();
}

QCoro::Task<KovConnectionGrant> ConnectionsAPI::setGrant(QString, QString, QList<QString>, QList<QString>, CancelToken)
{
    return unimplementedOperation<KovConnectionGrant>();
}

QCoro::Task<> ConnectionsAPI::removeGrant(QString, QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<ConnectionAccess> ConnectionsAPI::connectionAccess(QString, CancelToken)
{
    return unimplementedOperation<ConnectionAccess>();
}

QCoro::Task<ConnectionAccess> ConnectionsAPI::setConnectionAccess(QString, ConnectionAccessMode, CancelToken)
{
    return unimplementedOperation<ConnectionAccess>();
}

} // namespace kov
