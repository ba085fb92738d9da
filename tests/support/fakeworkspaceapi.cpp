#include "fakeworkspaceapi.h"

namespace kov::test {

FakeWorkspaceAPI::~FakeWorkspaceAPI() = default;

QCoro::Task<QList<KovGroup>> FakeWorkspaceAPI::groups(bool includeArchived, CancelToken cancel)
{
    return reply<QList<KovGroup>>(QStringLiteral("groups"), {{QStringLiteral("includeArchived"), includeArchived}},
                                  cancel);
}

QCoro::Task<> FakeWorkspaceAPI::deleteGroup(QString id, bool permanent, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteGroup"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
}

QCoro::Task<KovGroup> FakeWorkspaceAPI::stopGroup(QString id, CancelToken cancel)
{
    return reply<KovGroup>(QStringLiteral("stopGroup"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<Connection>> FakeWorkspaceAPI::connections(CancelToken cancel)
{
    return reply<QList<Connection>>(QStringLiteral("connections"), {}, cancel);
}

QCoro::Task<McpDirectory> FakeWorkspaceAPI::mcpDirectory(CancelToken cancel)
{
    return reply<McpDirectory>(QStringLiteral("mcpDirectory"), {}, cancel);
}

QCoro::Task<QList<McpConnection>> FakeWorkspaceAPI::mcpConnections(CancelToken cancel)
{
    return reply<QList<McpConnection>>(QStringLiteral("mcpConnections"), {}, cancel);
}

QCoro::Task<ActivityPage> FakeWorkspaceAPI::activity(std::optional<QString> before, CancelToken cancel)
{
    return reply<ActivityPage>(QStringLiteral("activity"),
                               {{QStringLiteral("before"), before ? QJsonValue(*before) : QJsonValue()}}, cancel);
}

QCoro::Task<ActivityItem> FakeWorkspaceAPI::activityItem(QString id, CancelToken cancel)
{
    return reply<ActivityItem>(QStringLiteral("activityItem"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Approval> FakeWorkspaceAPI::approval(QString id, CancelToken cancel)
{
    return reply<Approval>(QStringLiteral("approval"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<Approval>> FakeWorkspaceAPI::pendingApprovals(CancelToken cancel)
{
    return reply<QList<Approval>>(QStringLiteral("pendingApprovals"), {}, cancel);
}

} // namespace kov::test
