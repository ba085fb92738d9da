#pragma once

#include "fakeapi.h"
#include "networking/api/approvalsapi.h"

namespace kov::test {

class FakeApprovalsAPI : public virtual ApprovalsAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<Approval>> pendingApprovals(CancelToken = {}) override
    {
        return reply<QList<Approval>>(QStringLiteral("pendingApprovals"), {});
    }
    QCoro::Task<Approval> approval(QString id, CancelToken = {}) override
    {
        return reply<Approval>(QStringLiteral("approval"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Approval> updateDraft(QString approvalId, qint64 expectedVersion, QMap<QString, JSONValue> inputs,
                                      CancelToken = {}) override
    {
        return reply<Approval>(QStringLiteral("updateDraft"), {{QStringLiteral("approvalId"), approvalId},
                                                               {QStringLiteral("expectedVersion"), expectedVersion},
                                                               {QStringLiteral("inputs"), arg(inputs)}});
    }
    QCoro::Task<Approval> decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                 QString operationId, CancelToken = {}) override
    {
        return reply<Approval>(QStringLiteral("decide"), {{QStringLiteral("approvalId"), approvalId},
                                                          {QStringLiteral("expectedVersion"), expectedVersion},
                                                          {QStringLiteral("decision"), arg(decision)},
                                                          {QStringLiteral("operationId"), operationId}});
    }
    QCoro::Task<Action> action(QString id, CancelToken = {}) override
    {
        return reply<Action>(QStringLiteral("action"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Action> reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                  std::optional<QString> url, CancelToken = {}) override
    {
        return reply<Action>(QStringLiteral("reconcile"),
                             {{QStringLiteral("actionId"), actionId},
                              {QStringLiteral("resolution"), resolution ? arg(*resolution) : QJsonValue()},
                              {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()}});
    }
};

} // namespace kov::test
