#pragma once

#include "fakeapi.h"
#include "records/approval.h"
#include "stubapprovalsapi.h"

namespace kov::test {

class FakeApprovalsAPI : public virtual StubApprovalsAPI, public FakeAPIBase
{
public:
    ~FakeApprovalsAPI() override;

    QCoro::Task<QList<Approval>> pendingApprovals(CancelToken cancel = {}) override;
    QCoro::Task<Approval> approval(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Approval> updateDraft(QString approvalId, qint64 expectedVersion, QMap<QString, JSONValue> inputs,
                                      CancelToken cancel = {}) override;
    QCoro::Task<Approval> decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                 QString operationId, CancelToken cancel = {}) override;
    QCoro::Task<Action> action(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Action> reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                  std::optional<QString> url, CancelToken cancel = {}) override;
};

} // namespace kov::test
