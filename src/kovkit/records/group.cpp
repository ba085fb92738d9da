#include "records/group.h"

using namespace Qt::StringLiterals;

namespace kov {

KovGroup::KovGroup(QString id, QString workspaceId, QString name, QString leadKovId, QList<QString> memberKovIds,
                   std::optional<QString> conversationId, GroupStatus status, std::optional<KovGroupRound> round,
                   std::optional<KovUnread> unread, qint64 pendingApprovals, std::optional<QDateTime> archivedAt,
                   QDateTime createdAt, QDateTime updatedAt)
    : id(std::move(id))
    , workspaceId(std::move(workspaceId))
    , name(std::move(name))
    , leadKovId(std::move(leadKovId))
    , memberKovIds(std::move(memberKovIds))
    , conversationId(conversationId ? std::move(*conversationId) : u"gcv_"_s + this->id)
    , status(status)
    , round(std::move(round))
    , unread(std::move(unread))
    , pendingApprovals(pendingApprovals)
    , archivedAt(std::move(archivedAt))
    , createdAt(std::move(createdAt))
    , updatedAt(std::move(updatedAt))
{}

bool KovGroup::isRunning() const
{
    return status == GroupStatus::running || (round && isActive(round->state));
}

bool KovGroup::isPaused() const
{
    return status == GroupStatus::paused || (round && round->state == GroupRoundState::pausedLimit);
}

template <>
struct Fields<KovGroupRound>
{
    static constexpr auto list = std::tuple{
        required("id", &KovGroupRound::id),
        lenient("startedBySequence", &KovGroupRound::startedBySequence),
        lenient("kovMessages", &KovGroupRound::kovMessages),
        lenient("tokensUsed", &KovGroupRound::tokensUsed),
        lenient("activeKovId", &KovGroupRound::activeKovId),
        lenient("state", &KovGroupRound::state, GroupRoundState::unknown),
        lenient("endReason", &KovGroupRound::endReason),
    };
};
KOV_DEFINE_RECORD(KovGroupRound);

template <>
struct Fields<KovGroup>
{
    // The lenient fields keep a group listed when the client cannot read its round, counters or status.
    static constexpr auto list = std::tuple{
        required("id", &KovGroup::id),
        defaulted("workspaceId", &KovGroup::workspaceId),
        required("name", &KovGroup::name),
        required("leadKovId", &KovGroup::leadKovId),
        defaulted("memberKovIds", &KovGroup::memberKovIds),
        required("conversationId", &KovGroup::conversationId),
        lenient("status", &KovGroup::status, GroupStatus::idle),
        lenient("round", &KovGroup::round),
        lenient("unread", &KovGroup::unread),
        lenient("pendingApprovals", &KovGroup::pendingApprovals),
        optional("archivedAt", &KovGroup::archivedAt),
        required("createdAt", &KovGroup::createdAt),
        required("updatedAt", &KovGroup::updatedAt),
    };
};
KOV_DEFINE_RECORD(KovGroup);

template <>
struct Fields<GroupsResponse>
{
    static constexpr auto list = std::tuple{required("groups", &GroupsResponse::groups)};
};
KOV_DEFINE_RECORD(GroupsResponse);

bool isWorking(const KovGroup &group)
{
    return group.status == GroupStatus::running || (group.round && isActive(group.round->state));
}

} // namespace kov
