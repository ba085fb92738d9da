#pragma once

#include "fakeapi.h"
#include "records/tasktree.h"
#include "stubdelegationapi.h"

namespace kov::test {

// Both forms of setDelegationSettings log and answer as "setDelegationSettings"; the form with a mode also
// logs "recipientMode".
class FakeDelegationAPI : public virtual StubDelegationAPI, public FakeAPIBase
{
public:
    ~FakeDelegationAPI() override;

    QCoro::Task<DelegationSettings> delegationSettings(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override;
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled, RecipientMode recipientMode,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override;
    QCoro::Task<TaskTree> taskTree(QString runId, CancelToken cancel = {}) override;
    QCoro::Task<Delegation> task(QString id, CancelToken cancel = {}) override;
    QCoro::Task<MessagesPage> taskMessages(QString taskId, std::optional<qint64> before,
                                           CancelToken cancel = {}) override;
    QCoro::Task<TaskTree> cancelTree(QString runId, CancelToken cancel = {}) override;
};

} // namespace kov::test
