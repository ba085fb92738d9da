#pragma once

// Groups: Kovs led by one of them that talk in one shared conversation, round by round; and the texts the
// group screens show for a group's state and for the notes its rounds post.

#include "core/coding.h"
#include "records/readstate.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

namespace GroupLimits {
inline constexpr qint64 nameMax = 80; // characters
inline constexpr qint64 membersMin = 2;
inline constexpr qint64 membersMax = 6;
inline constexpr qint64 maxGroups = 20; // active groups of an account
} // namespace GroupLimits

enum class GroupStatus { idle, running, paused, unknown };
template <>
struct EnumTraits<GroupStatus>
{
    static constexpr std::array cases{WireCase{GroupStatus::idle, "idle"}, WireCase{GroupStatus::running, "running"},
                                      WireCase{GroupStatus::paused, "paused"},
                                      WireCase{GroupStatus::unknown, "unknown"}};
    static constexpr GroupStatus fallback = GroupStatus::unknown;
};

enum class GroupRoundState { evaluating, speaking, done, waitingForOwner, stopped, pausedLimit, failed, unknown };
template <>
struct EnumTraits<GroupRoundState>
{
    static constexpr std::array cases{
        WireCase{GroupRoundState::evaluating, "evaluating"},
        WireCase{GroupRoundState::speaking, "speaking"},
        WireCase{GroupRoundState::done, "done"},
        WireCase{GroupRoundState::waitingForOwner, "waiting_for_owner"},
        WireCase{GroupRoundState::stopped, "stopped"},
        WireCase{GroupRoundState::pausedLimit, "paused_limit"},
        WireCase{GroupRoundState::failed, "failed"},
        WireCase{GroupRoundState::unknown, "unknown"},
    };
    static constexpr GroupRoundState fallback = GroupRoundState::unknown;
};

// The lead is deciding or a member is answering.
inline bool isActive(GroupRoundState state)
{
    return state == GroupRoundState::evaluating || state == GroupRoundState::speaking;
}

// Why a round ended or paused.
enum class GroupEndReason {
    goalDone,
    askOwner,
    stopped,
    messageLimit,
    tokenLimit,
    dailyLimit,
    membersUnavailable,
    leadFailed,
    unknown
};
template <>
struct EnumTraits<GroupEndReason>
{
    static constexpr std::array cases{
        WireCase{GroupEndReason::goalDone, "goal_done"},
        WireCase{GroupEndReason::askOwner, "ask_owner"},
        WireCase{GroupEndReason::stopped, "stopped"},
        WireCase{GroupEndReason::messageLimit, "message_limit"},
        WireCase{GroupEndReason::tokenLimit, "token_limit"},
        WireCase{GroupEndReason::dailyLimit, "daily_limit"},
        WireCase{GroupEndReason::membersUnavailable, "members_unavailable"},
        WireCase{GroupEndReason::leadFailed, "lead_failed"},
        WireCase{GroupEndReason::unknown, "unknown"},
    };
    static constexpr GroupEndReason fallback = GroupEndReason::unknown;
};

// The current or last round of a group. Everything but the id is read leniently.
struct KovGroupRound
{
    QString id;
    qint64 startedBySequence = 0; // the conversation sequence that started the round
    qint64 kovMessages = 0;
    qint64 tokensUsed = 0;
    std::optional<QString> activeKovId; // the Kov that is speaking
    GroupRoundState state = GroupRoundState::unknown;
    std::optional<GroupEndReason> endReason;

    friend bool operator==(const KovGroupRound &, const KovGroupRound &) = default;
};
KOV_DECLARE_RECORD(KovGroupRound);

struct KovGroup
{
    KovGroup() = default;
    // Every field in order. Without a conversation id the group gets the service's own naming of it,
    // "gcv_" and the group's id (sample data builds groups this way).
    KovGroup(QString id, QString workspaceId, QString name, QString leadKovId, QList<QString> memberKovIds,
             std::optional<QString> conversationId, GroupStatus status, std::optional<KovGroupRound> round,
             std::optional<KovUnread> unread, qint64 pendingApprovals, std::optional<QDateTime> archivedAt,
             QDateTime createdAt, QDateTime updatedAt);

    QString id;
    QString workspaceId;
    QString name;
    QString leadKovId;
    QList<QString> memberKovIds;
    QString conversationId;
    GroupStatus status = GroupStatus::idle;
    std::optional<KovGroupRound> round;
    std::optional<KovUnread> unread;
    qint64 pendingApprovals = 0; // approvals of the group that wait for the user
    std::optional<QDateTime> archivedAt;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool isArchived() const { return archivedAt.has_value(); }
    bool isRunning() const;
    bool isPaused() const;

    friend bool operator==(const KovGroup &, const KovGroup &) = default;
};
KOV_DECLARE_RECORD(KovGroup);

// A group works while it runs or while its round is being evaluated or spoken.
bool isWorking(const KovGroup &group);

struct GroupsResponse
{
    QList<KovGroup> groups;
    friend bool operator==(const GroupsResponse &, const GroupsResponse &) = default;
};
KOV_DECLARE_RECORD(GroupsResponse);

} // namespace kov
