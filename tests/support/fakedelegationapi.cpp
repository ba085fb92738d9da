#include "fakedelegationapi.h"

namespace kov::test {

FakeDelegationAPI::~FakeDelegationAPI() = default;

QCoro::Task<DelegationSettings> FakeDelegationAPI::delegationSettings(QString kovId, CancelToken cancel)
{
    return reply<DelegationSettings>(QStringLiteral("delegationSettings"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<DelegationSettings> FakeDelegationAPI::setDelegationSettings(QString kovId, bool enabled,
                                                                         QList<QString> allowedRecipientKovIds,
                                                                         CancelToken cancel)
{
    return reply<DelegationSettings>(QStringLiteral("setDelegationSettings"),
                                     {{QStringLiteral("kovId"), kovId},
                                      {QStringLiteral("enabled"), enabled},
                                      {QStringLiteral("allowedRecipientKovIds"), arg(allowedRecipientKovIds)}},
                                     cancel);
}

QCoro::Task<DelegationSettings> FakeDelegationAPI::setDelegationSettings(QString kovId, bool enabled,
                                                                         RecipientMode recipientMode,
                                                                         QList<QString> allowedRecipientKovIds,
                                                                         CancelToken cancel)
{
    return reply<DelegationSettings>(QStringLiteral("setDelegationSettings"),
                                     {{QStringLiteral("kovId"), kovId},
                                      {QStringLiteral("enabled"), enabled},
                                      {QStringLiteral("recipientMode"), arg(recipientMode)},
                                      {QStringLiteral("allowedRecipientKovIds"), arg(allowedRecipientKovIds)}},
                                     cancel);
}

QCoro::Task<TaskTree> FakeDelegationAPI::taskTree(QString runId, CancelToken cancel)
{
    return reply<TaskTree>(QStringLiteral("taskTree"), {{QStringLiteral("runId"), runId}}, cancel);
}

QCoro::Task<Delegation> FakeDelegationAPI::task(QString id, CancelToken cancel)
{
    return reply<Delegation>(QStringLiteral("task"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<MessagesPage> FakeDelegationAPI::taskMessages(QString taskId, std::optional<qint64> before,
                                                          CancelToken cancel)
{
    return reply<MessagesPage>(
        QStringLiteral("taskMessages"),
        {{QStringLiteral("taskId"), taskId}, {QStringLiteral("before"), before ? QJsonValue(*before) : QJsonValue()}},
        cancel);
}

QCoro::Task<TaskTree> FakeDelegationAPI::cancelTree(QString runId, CancelToken cancel)
{
    return reply<TaskTree>(QStringLiteral("cancelTree"), {{QStringLiteral("runId"), runId}}, cancel);
}

} // namespace kov::test
