#pragma once

#include "core/async.h"
#include "core/jsonvalue.h"
#include "records/action.h"
#include "records/approval.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kov {

// Writes that wait for the user's decision, and the actions that carry approved ones out.
class ApprovalsAPI
{
public:
    virtual ~ApprovalsAPI() = default;

    virtual QCoro::Task<QList<Approval>> pendingApprovals(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Approval> approval(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Approval> updateDraft(QString approvalId, qint64 expectedVersion,
                                              QMap<QString, JSONValue> inputs, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Approval> decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                         QString operationId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Action> action(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Action> reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                          std::optional<QString> url, CancelToken cancel = {}) = 0;
};

} // namespace kov
