#pragma once

#include "fakeapi.h"
#include "networking/api/delegationapi.h"

namespace kov::test {

// Both forms of setDelegationSettings log and answer as "setDelegationSettings"; the form with a mode also
// logs "recipientMode".
class FakeDelegationAPI : public virtual DelegationAPI, public FakeAPIBase
{
public:
    QCoro::Task<DelegationSettings> delegationSettings(QString kovId, CancelToken cancel = {}) override
    {
        return reply<DelegationSettings>(QStringLiteral("delegationSettings"), {{QStringLiteral("kovId"), kovId}},
                                         cancel);
    }
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override
    {
        return reply<DelegationSettings>(QStringLiteral("setDelegationSettings"),
                                         {{QStringLiteral("kovId"), kovId},
                                          {QStringLiteral("enabled"), enabled},
                                          {QStringLiteral("allowedRecipientKovIds"), arg(allowedRecipientKovIds)}},
                                         cancel);
    }
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled, RecipientMode recipientMode,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override
    {
        return reply<DelegationSettings>(QStringLiteral("setDelegationSettings"),
                                         {{QStringLiteral("kovId"), kovId},
                                          {QStringLiteral("enabled"), enabled},
                                          {QStringLiteral("recipientMode"), arg(recipientMode)},
                                          {QStringLiteral("allowedRecipientKovIds"), arg(allowedRecipientKovIds)}},
                                         cancel);
    }
    QCoro::Task<TaskTree> taskTree(QString runId, CancelToken cancel = {}) override
    {
        return reply<TaskTree>(QStringLiteral("taskTree"), {{QStringLiteral("runId"), runId}}, cancel);
    }
    QCoro::Task<Delegation> task(QString id, CancelToken cancel = {}) override
    {
        return reply<Delegation>(QStringLiteral("task"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<MessagesPage> taskMessages(QString taskId, std::optional<qint64> before,
                                           CancelToken cancel = {}) override
    {
        return reply<MessagesPage>(QStringLiteral("taskMessages"),
                                   {{QStringLiteral("taskId"), taskId},
                                    {QStringLiteral("before"), before ? QJsonValue(*before) : QJsonValue()}},
                                   cancel);
    }
    QCoro::Task<TaskTree> cancelTree(QString runId, CancelToken cancel = {}) override
    {
        return reply<TaskTree>(QStringLiteral("cancelTree"), {{QStringLiteral("runId"), runId}}, cancel);
    }
};

} // namespace kov::test
