#pragma once

#include "fakeapi.h"
#include "records/githubconnection.h"
#include "stubconnectionsapi.h"

namespace kov::test {

class FakeConnectionsAPI : public virtual StubConnectionsAPI, public FakeAPIBase
{
public:
    ~FakeConnectionsAPI() override;

    QCoro::Task<ConnectionStart> startGitHubConnection(QString operationId, QString returnScheme,
                                                       CancelToken cancel = {}) override;
    QCoro::Task<Connection> completeGitHubConnection(QString code, QString state, CancelToken cancel = {}) override;
    QCoro::Task<QList<Connection>> connections(CancelToken cancel = {}) override;
    QCoro::Task<Connection> connection(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<Repository>> repositories(QString connectionId, CancelToken cancel = {}) override;
    QCoro::Task<> disconnect(QString connectionId, CancelToken cancel = {}) override;
    QCoro::Task<QList<KovConnectionGrant>> kovGrants(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<KovConnectionGrant> setGrant(QString kovId, QString connectionId, QList<QString> repositories,
                                             QList<QString> operations, CancelToken cancel = {}) override;
    QCoro::Task<> removeGrant(QString kovId, QString connectionId, CancelToken cancel = {}) override;
    QCoro::Task<ConnectionAccess> connectionAccess(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<ConnectionAccess> setConnectionAccess(QString kovId, ConnectionAccessMode mode,
                                                      CancelToken cancel = {}) override;
};

} // namespace kov::test
