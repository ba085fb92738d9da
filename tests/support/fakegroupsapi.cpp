#include "fakegroupsapi.h"

namespace kov::test {

FakeGroupsAPI::~FakeGroupsAPI() = default;

QCoro::Task<QList<KovGroup>> FakeGroupsAPI::groups(bool includeArchived, CancelToken cancel)
{
    return reply<QList<KovGroup>>(QStringLiteral("groups"), {{QStringLiteral("includeArchived"), includeArchived}},
                                  cancel);
}

QCoro::Task<KovGroup> FakeGroupsAPI::createGroup(QString operationId, QString name, QList<QString> memberKovIds,
                                                 QString leadKovId, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("createGroup"),
                           {{QStringLiteral("operationId"), operationId},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("memberKovIds"), arg(memberKovIds)},
                            {QStringLiteral("leadKovId"), leadKovId}},
                           cancel);
}

QCoro::Task<KovGroup> FakeGroupsAPI::group(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("group"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<KovGroup> FakeGroupsAPI::updateGroup(QString id, std::optional<QString> name,
                                                 std::optional<QList<QString>> memberKovIds,
                                                 std::optional<QString> leadKovId, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("updateGroup"),
                           {{QStringLiteral("id"), id},
                            {QStringLiteral("name"), name ? QJsonValue(*name) : QJsonValue()},
                            {QStringLiteral("memberKovIds"), memberKovIds ? arg(*memberKovIds) : QJsonValue()},
                            {QStringLiteral("leadKovId"), leadKovId ? QJsonValue(*leadKovId) : QJsonValue()}},
                           cancel);
}

QCoro::Task<> FakeGroupsAPI::deleteGroup(QString id, bool permanent, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteGroup"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
}

QCoro::Task<KovGroup> FakeGroupsAPI::restoreGroup(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("restoreGroup"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<KovGroup> FakeGroupsAPI::stopGroup(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("stopGroup"), {{QStringLiteral("id"), id}}, cancel);
}

} // namespace kov::test
