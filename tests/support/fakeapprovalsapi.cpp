#include "fakeapprovalsapi.h"

namespace kov::test {

FakeApprovalsAPI::~FakeApprovalsAPI() = default;

QCoro::Task<QList<Approval>> FakeApprovalsAPI::pendingApprovals(CancelToken cancel)
{
    return reply<QList<Approval>>(QStringLiteral("pendingApprovals"), {}, cancel);
}

QCoro::Task<Approval> FakeApprovalsAPI::approval(QString id, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("approval"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Approval> FakeApprovalsAPI::updateDraft(QString approvalId, qint64 expectedVersion,
                                                    QMap<QString, JSONValue> inputs, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("updateDraft"),
                           {{QStringLiteral("approvalId"), approvalId},
                            {QStringLiteral("expectedVersion"), expectedVersion},
                            {QStringLiteral("inputs"), arg(inputs)}},
                           cancel);
}

QCoro::Task<Approval> FakeApprovalsAPI::decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                               QString operationId, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("decide"),
                           {{QStringLiteral("approvalId"), approvalId},
                            {QStringLiteral("expectedVersion"), expectedVersion},
                            {QStringLiteral("decision"), arg(decision)},
                            {QStringLiteral("operationId"), operationId}},
                           cancel);
}

QCoro::Task<Action> FakeApprovalsAPI::action(QString id, CancelToken cancel)
{
    return reply<Action>(QStringLiteral("action"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Action> FakeApprovalsAPI::reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                                std::optional<QString> url, CancelToken cancel)
{
    return reply<Action>(QStringLiteral("reconcile"),
                         {{QStringLiteral("actionId"), actionId},
                          {QStringLiteral("resolution"), resolution ? arg(*resolution) : QJsonValue()},
                          {QStringLiteral("url"), url ? QJsonValue(*url) : QJsonValue()}},
                         cancel);
}

} // namespace kov::test
