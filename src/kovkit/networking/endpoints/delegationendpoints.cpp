#include "networking/endpoints/delegationendpoints.h"

#include "networking/requestbodies/delegationbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString delegationPath(const QString &kovId)
{
    return u"/kovs/"_s + pathSegment(kovId) + u"/delegation"_s;
}

} // namespace

QCoro::Task<DelegationSettings> DelegationEndpoints::delegationSettings(QString kovId, CancelToken cancel)
{
    return m_pipeline->request<DelegationSettings>(u"GET"_s, delegationPath(kovId), {}, NoBody{}, true, true,
                                                   std::move(cancel));
}

QCoro::Task<DelegationSettings> DelegationEndpoints::setDelegationSettings(QString kovId, bool enabled,
                                                                           QList<QString> allowedRecipientKovIds,
                                                                           CancelToken cancel)
{
    return m_pipeline->request<DelegationSettings>(u"PUT"_s, delegationPath(kovId), {},
                                                   DelegationBody{enabled, std::move(allowedRecipientKovIds)}, true,
                                                   true, std::move(cancel));
}

QCoro::Task<DelegationSettings> DelegationEndpoints::setDelegationSettings(QString kovId, bool enabled,
                                                                           RecipientMode recipientMode,
                                                                           QList<QString> allowedRecipientKovIds,
                                                                           CancelToken cancel)
{
    return m_pipeline->request<DelegationSettings>(
        u"PUT"_s, delegationPath(kovId), {},
        DelegationModeBody{enabled, recipientMode, std::move(allowedRecipientKovIds)}, true, true, std::move(cancel));
}

QCoro::Task<TaskTree> DelegationEndpoints::taskTree(QString runId, CancelToken cancel)
{
    return m_pipeline->request<TaskTree>(u"GET"_s, u"/runs/"_s + pathSegment(runId) + u"/tasks"_s, {}, NoBody{}, true,
                                         true, std::move(cancel));
}

QCoro::Task<Delegation> DelegationEndpoints::task(QString id, CancelToken cancel)
{
    return m_pipeline->request<Delegation>(u"GET"_s, u"/tasks/"_s + pathSegment(id), {}, NoBody{}, true, true,
                                           std::move(cancel));
}

QCoro::Task<MessagesPage> DelegationEndpoints::taskMessages(QString taskId, std::optional<qint64> before,
                                                            CancelToken cancel)
{
    QList<QueryItem> query;
    if (before)
        query.append({u"before"_s, QString::number(*before)});
    return m_pipeline->request<MessagesPage>(u"GET"_s, u"/tasks/"_s + pathSegment(taskId) + u"/messages"_s,
                                             std::move(query), NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<TaskTree> DelegationEndpoints::cancelTree(QString runId, CancelToken cancel)
{
    return m_pipeline->request<TaskTree>(u"POST"_s, u"/runs/"_s + pathSegment(runId) + u"/cancel-tree"_s, {}, NoBody{},
                                         true, true, std::move(cancel));
}

} // namespace kov
