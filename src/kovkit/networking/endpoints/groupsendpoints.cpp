#include "networking/endpoints/groupsendpoints.h"

#include "networking/requestbodies/groupsbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString groupPath(const QString &id)
{
    return u"/groups/"_s + pathSegment(id);
}

// The groups of a list answer. A free coroutine, so that it holds only the pipeline's call and not the
// endpoints object, which the caller may let go once the call has started.
QCoro::Task<QList<KovGroup>> groupsOf(QCoro::Task<GroupsResponse> answer)
{
    GroupsResponse response = co_await std::move(answer);
    co_return std::move(response.groups);
}

} // namespace

QCoro::Task<QList<KovGroup>> GroupsEndpoints::groups(bool includeArchived, CancelToken cancel)
{
    QList<QueryItem> query;
    if (includeArchived)
        query.append({u"includeArchived"_s, u"true"_s});
    return groupsOf(m_pipeline->request<GroupsResponse>(u"GET"_s, u"/groups"_s, std::move(query), NoBody{}, true, true,
                                                        std::move(cancel)));
}

QCoro::Task<KovGroup> GroupsEndpoints::createGroup(QString operationId, QString name, QList<QString> memberKovIds,
                                                   QString leadKovId, CancelToken cancel)
{
    return m_pipeline->request<KovGroup>(
        u"POST"_s, u"/groups"_s, {},
        CreateGroupBody{std::move(operationId), std::move(name), std::move(memberKovIds), std::move(leadKovId)}, true,
        true, std::move(cancel));
}

QCoro::Task<KovGroup> GroupsEndpoints::group(QString id, CancelToken cancel)
{
    return m_pipeline->request<KovGroup>(u"GET"_s, groupPath(id), {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<KovGroup> GroupsEndpoints::updateGroup(QString id, std::optional<QString> name,
                                                   std::optional<QList<QString>> memberKovIds,
                                                   std::optional<QString> leadKovId, CancelToken cancel)
{
    return m_pipeline->request<KovGroup>(
        u"PATCH"_s, groupPath(id), {}, UpdateGroupBody{std::move(name), std::move(memberKovIds), std::move(leadKovId)},
        true, true, std::move(cancel));
}

QCoro::Task<> GroupsEndpoints::deleteGroup(QString id, bool permanent, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = groupPath(id);
    if (permanent)
        call.query.append({u"permanent"_s, u"true"_s});
    call.retry = false;
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<KovGroup> GroupsEndpoints::restoreGroup(QString id, CancelToken cancel)
{
    return m_pipeline->request<KovGroup>(u"POST"_s, groupPath(id) + u"/restore"_s, {}, NoBody{}, true, false,
                                         std::move(cancel));
}

QCoro::Task<KovGroup> GroupsEndpoints::stopGroup(QString id, CancelToken cancel)
{
    return m_pipeline->request<KovGroup>(u"POST"_s, groupPath(id) + u"/stop"_s, {}, NoBody{}, true, true,
                                         std::move(cancel));
}

} // namespace kov
