#pragma once

#include "fakekovapi.h"

namespace kov::test {

// The whole service as the app model's account sees it: KovAPI's own operations (FakeKovAPI) plus the
// family operations that starting, routing and the Kov and group actions reach, all in one script and one
// call log. Operations not listed keep their defaults (they fail unsent).
class FakeWorkspaceAPI : public FakeKovAPI
{
public:
    QCoro::Task<QList<KovGroup>> groups(bool includeArchived, CancelToken cancel = {}) override
    {
        return reply<QList<KovGroup>>(QStringLiteral("groups"), {{QStringLiteral("includeArchived"), includeArchived}},
                                      cancel);
    }
    QCoro::Task<> deleteGroup(QString id, bool permanent, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteGroup"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
    }
    QCoro::Task<KovGroup> stopGroup(QString id, CancelToken cancel = {}) override
    {
        return reply<KovGroup>(QStringLiteral("stopGroup"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<Connection>> connections(CancelToken cancel = {}) override
    {
        return reply<QList<Connection>>(QStringLiteral("connections"), {}, cancel);
    }
    QCoro::Task<McpDirectory> mcpDirectory(CancelToken cancel = {}) override
    {
        return reply<McpDirectory>(QStringLiteral("mcpDirectory"), {}, cancel);
    }
    QCoro::Task<QList<McpConnection>> mcpConnections(CancelToken cancel = {}) override
    {
        return reply<QList<McpConnection>>(QStringLiteral("mcpConnections"), {}, cancel);
    }
    QCoro::Task<ActivityPage> activity(std::optional<QString> before, CancelToken cancel = {}) override
    {
        return reply<ActivityPage>(QStringLiteral("activity"),
                                   {{QStringLiteral("before"), before ? QJsonValue(*before) : QJsonValue()}}, cancel);
    }
    QCoro::Task<ActivityItem> activityItem(QString id, CancelToken cancel = {}) override
    {
        return reply<ActivityItem>(QStringLiteral("activityItem"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Approval> approval(QString id, CancelToken cancel = {}) override
    {
        return reply<Approval>(QStringLiteral("approval"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<Approval>> pendingApprovals(CancelToken cancel = {}) override
    {
        return reply<QList<Approval>>(QStringLiteral("pendingApprovals"), {}, cancel);
    }
};

} // namespace kov::test
