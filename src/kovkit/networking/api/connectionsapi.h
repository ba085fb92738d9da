#pragma once

#include "core/async.h"
#include "records/awareness.h"
#include "records/githubconnection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace kov {

// GitHub connections: the browser connect flow, the account's connections and their repositories, and what each Kov may
// do with them.
class ConnectionsAPI
{
public:
    virtual ~ConnectionsAPI() = default;

    virtual QCoro::Task<ConnectionStart> startGitHubConnection(QString operationId, QString returnScheme,
                                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Connection> completeGitHubConnection(QString code, QString state, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<Connection>> connections(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Connection> connection(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<Repository>> repositories(QString connectionId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> disconnect(QString connectionId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<KovConnectionGrant>> kovGrants(QString kovId, CancelToken cancel = {}) = 0;
    // `repositories` are full names; `operations` are operation wire texts, unknown ones included.
    virtual QCoro::Task<KovConnectionGrant> setGrant(QString kovId, QString connectionId, QList<QString> repositories,
                                                     QList<QString> operations, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> removeGrant(QString kovId, QString connectionId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ConnectionAccess> connectionAccess(QString kovId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<ConnectionAccess> setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                              CancelToken cancel = {}) = 0;
};

} // namespace kov
