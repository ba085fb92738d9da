#pragma once

#include "fakeapi.h"
#include "networking/api/groupsapi.h"

namespace kov::test {

// groups is scripted with the list itself; an absent optional argument is logged as null.
class FakeGroupsAPI : public virtual GroupsAPI, public FakeAPIBase
{
public:
    QCoro::Task<QList<KovGroup>> groups(bool includeArchived, CancelToken = {}) override
    {
        return reply<QList<KovGroup>>(QStringLiteral("groups"), {{QStringLiteral("includeArchived"), includeArchived}});
    }
    QCoro::Task<KovGroup> createGroup(QString operationId, QString name, QList<QString> memberKovIds, QString leadKovId,
                                      CancelToken = {}) override
    {
        return reply<KovGroup>(QStringLiteral("createGroup"), {{QStringLiteral("operationId"), operationId},
                                                               {QStringLiteral("name"), name},
                                                               {QStringLiteral("memberKovIds"), arg(memberKovIds)},
                                                               {QStringLiteral("leadKovId"), leadKovId}});
    }
    QCoro::Task<KovGroup> group(QString id, CancelToken = {}) override
    {
        return reply<KovGroup>(QStringLiteral("group"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<KovGroup> updateGroup(QString id, std::optional<QString> name,
                                      std::optional<QList<QString>> memberKovIds, std::optional<QString> leadKovId,
                                      CancelToken = {}) override
    {
        return reply<KovGroup>(QStringLiteral("updateGroup"),
                               {{QStringLiteral("id"), id},
                                {QStringLiteral("name"), name ? QJsonValue(*name) : QJsonValue()},
                                {QStringLiteral("memberKovIds"), memberKovIds ? arg(*memberKovIds) : QJsonValue()},
                                {QStringLiteral("leadKovId"), leadKovId ? QJsonValue(*leadKovId) : QJsonValue()}});
    }
    QCoro::Task<> deleteGroup(QString id, bool permanent, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("deleteGroup"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}});
    }
    QCoro::Task<KovGroup> restoreGroup(QString id, CancelToken = {}) override
    {
        return reply<KovGroup>(QStringLiteral("restoreGroup"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<KovGroup> stopGroup(QString id, CancelToken = {}) override
    {
        return reply<KovGroup>(QStringLiteral("stopGroup"), {{QStringLiteral("id"), id}});
    }
};

} // namespace kov::test
