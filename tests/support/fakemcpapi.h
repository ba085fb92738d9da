#pragma once

#include "fakeapi.h"
#include "records/githubconnection.h"
#include "records/mcpdirectory.h"
#include "stubmcpapi.h"

namespace kov::test {

// mcpConnections and kovMcpGrants are scripted with the lists themselves; an absent optional argument is
// logged as null.
class FakeMcpAPI : public virtual StubMcpAPI, public FakeAPIBase
{
public:
    ~FakeMcpAPI() override;

    QCoro::Task<McpDirectory> mcpDirectory(CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                   std::optional<QString> url, std::optional<QString> displayName,
                                                   CancelToken cancel = {}) override;
    QCoro::Task<ConnectionStart> startMcpAuth(QString connectionId, QString returnScheme,
                                              CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> completeMcpAuth(QString connectionId, QString code, QString state,
                                               CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> setMcpApiKey(QString connectionId, QString headerName, QString value,
                                            CancelToken cancel = {}) override;
    QCoro::Task<QList<McpConnection>> mcpConnections(CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> mcpConnection(QString id, CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> refreshMcpConnection(QString id, CancelToken cancel = {}) override;
    QCoro::Task<McpConnection> reviewMcpConnection(QString id, CancelToken cancel = {}) override;
    QCoro::Task<> deleteMcpConnection(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<KovMcpGrant>> kovMcpGrants(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<KovMcpGrant> setKovMcpGrant(QString kovId, QString connectionId, QList<McpGrantToolRequest> tools,
                                            CancelToken cancel = {}) override;
    QCoro::Task<> removeKovMcpGrant(QString kovId, QString connectionId, CancelToken cancel = {}) override;
};

} // namespace kov::test
