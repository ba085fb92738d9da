#pragma once

#include "fakeapi.h"
#include "networking/api/approvalsapi.h"

namespace kov::test {

class FakeApprovalsAPI : public virtual ApprovalsAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<Approval>> pendingApprovals(CancelToken cancel = {}) override
    {
        return reply<QList<Approval>>(QStringLiteral("pendingApprovals"), {}, cancel);
    }
    QCoro::Task<Approval> approval(QString id, CancelToken cancel = {}) override
    {
        return reply<Approval>(QStringLiteral("approval"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Approval> updateDraft(QString approvalId, qint64 expectedVersion, QMap<QString, JSONValue> inputs,
                                      CancelToken cancel = {}) override
    {
        return reply<Approval>(QStringLiteral("updateDraft"),
                               {{QStringLiteral("approvalId"), approvalId},
                                {QStringLiteral("expectedVersion"), expectedVersion},
                                {QStringLiteral("inputs"), arg(inputs)}},
                               cancel);
    }
    QCoro::Task<Approval> decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                 QString operationId, CancelToken cancel = {}) override
    {
        return reply<Approval>(QStringLiteral("decide"),
                               {{QStringLiteral("approvalId"), approvalId},
                                {QStringLiteral("expectedVersion"), expectedVersion},
                                {QStringLiteral("decision"), arg(decision)},
                                {QStringLiteral("operationId"), operationId}},
                               cancel);
    }
    QCoro::Task<Action> action(QString id, CancelToken cancel = {}) override
    {
        return reply<Action>(QStringLiteral("action"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Action> reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                  std::optional<QString> url, CancelToken cancel = {}) override
    {
        return reply<Action>(QStringLiteral("reconcile"),
                             {{QStringLiteral("actionId"), actionId},
                              {QStringLiteral("resolution"), resolution ? arg(*resolution) : QJsonValue()},
                              {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()}},
                             cancel);
    }
};

} // namespace kov::test
