#include "networking/api/approvalsapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<QList<Approval>> ApprovalsAPI::pendingApprovals(CancelToken)
{
    return unimplementedOperation<QList<Approval>>();
}

QCoro::Task<Approval> ApprovalsAPI::approval(QString, CancelToken)
{
    return unimplementedOperation<Approval>();
}

QCoro::Task<Approval> ApprovalsAPI::updateDraft(QString, qint64, QMap<QString, JSONValue>, CancelToken)
{
    return unimplementedOperation<Approval>();
}

QCoro::Task<Approval> ApprovalsAPI::decide(QString, qint64, ApprovalDecision, QString, CancelToken)
{
    return unimplementedOperation<Approval>();
}

QCoro::Task<Action> ApprovalsAPI::action(QString, CancelToken)
{
    return unimplementedOperation<Action>();
}

QCoro::Task<Action> ApprovalsAPI::reconcile(QString, std::optional<ReconcileResolution>, std::optional<QString>,
                                            CancelToken)
{
    return unimplementedOperation<Action>();
}

} // namespace kov
