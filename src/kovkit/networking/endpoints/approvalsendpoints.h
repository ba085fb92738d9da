#pragma once

#include "networking/api/approvalsapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's approval and action endpoints, through the one pipeline.
class ApprovalsEndpoints : public virtual ApprovalsAPI
{
public:
    explicit ApprovalsEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<QList<Approval>> pendingApprovals(CancelToken cancel = {}) override;
    QCoro::Task<Approval> approval(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Approval> updateDraft(QString approvalId, qint64 expectedVersion, QMap<QString, JSONValue> inputs,
                                      CancelToken cancel = {}) override;
    QCoro::Task<Approval> decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                 QString operationId, CancelToken cancel = {}) override;
    QCoro::Task<Action> action(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Action> reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                  std::optional<QString> url, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
