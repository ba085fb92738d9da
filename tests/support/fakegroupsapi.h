#pragma once

#include "fakeapi.h"
#include "networking/api/groupsapi.h"

namespace kov::test {

// groups is scripted with the list itself; an absent optional argument is logged as null.
class FakeGroupsAPI : public virtual GroupsAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<KovGroup>> groups(bool includeArchived, CancelToken cancel = {}) override
    {
        return reply<QList<KovGroup>>(QStringLiteral("groups"), {{QStringLiteral("includeArchived"), includeArchived}},
                                      cancel);
    }
    QCoro::Task<KovGroup> createGroup(QString operationId, QString name, QList<QString> memberKovIds, QString leadKovId,
                                      CancelToken cancel = {}) override
    {
        return reply<KovGroup>(QStringLiteral("createGroup"),
                               {{QStringLiteral("operationId"), operationId},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("memberKovIds"), arg(memberKovIds)},
                                {QStringLiteral("leadKovId"), leadKovId}},
                               cancel);
    }
    QCoro::Task<KovGroup> group(QString id, CancelToken cancel = {}) override
    {
        return reply<KovGroup>(QStringLiteral("group"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<KovGroup> updateGroup(QString id, std::optional<QString> name,
                                      std::optional<QList<QString>> memberKovIds, std::optional<QString> leadKovId,
                                      CancelToken cancel = {}) override
    {
        return reply<KovGroup>(QStringLiteral("updateGroup"),
                               {{QStringLiteral("id"), id},
                                {QStringLiteral("name"), name ? QJsonValue(*name) : QJsonValue()},
                                {QStringLiteral("memberKovIds"), memberKovIds ? arg(*memberKovIds) : QJsonValue()},
                                {QStringLiteral("leadKovId"), leadKovId ? QJsonValue(*leadKovId) : QJsonValue()}},
                               cancel);
    }
    QCoro::Task<> deleteGroup(QString id, bool permanent, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteGroup"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
    }
    QCoro::Task<KovGroup> restoreGroup(QString id, CancelToken cancel = {}) override
    {
        return reply<KovGroup>(QStringLiteral("restoreGroup"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<KovGroup> stopGroup(QString id, CancelToken cancel = {}) override
    {
        return reply<KovGroup>(QStringLiteral("stopGroup"), {{QStringLiteral("id"), id}}, cancel);
    }
};

} // namespace kov::test
