#pragma once

// What routines did (occurrences: one run each, due or started as a test) and the account's activity
// feed.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// awaitingApproval came after unknown; its wire text is snake case, unlike the others.
enum class OccurrenceStatus {
    scheduled,
    dispatched,
    running,
    completed,
    failed,
    skipped,
    cancelled,
    unknown,
    awaitingApproval
};
template <>
struct EnumTraits<OccurrenceStatus>
{
    static constexpr std::array cases{
        WireCase{OccurrenceStatus::scheduled, "scheduled"},
        WireCase{OccurrenceStatus::dispatched, "dispatched"},
        WireCase{OccurrenceStatus::running, "running"},
        WireCase{OccurrenceStatus::completed, "completed"},
        WireCase{OccurrenceStatus::failed, "failed"},
        WireCase{OccurrenceStatus::skipped, "skipped"},
        WireCase{OccurrenceStatus::cancelled, "cancelled"},
        WireCase{OccurrenceStatus::unknown, "unknown"},
        WireCase{OccurrenceStatus::awaitingApproval, "awaiting_approval"},
    };
    static constexpr OccurrenceStatus fallback = OccurrenceStatus::unknown;
};

// The run is under way (it can be stopped, or waits for the user).
constexpr bool isActive(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::dispatched:
    case OccurrenceStatus::running:
    case OccurrenceStatus::awaitingApproval: return true;
    default: return false;
    }
}

// The run has ended one way or another and will not change again.
constexpr bool isTerminal(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::completed:
    case OccurrenceStatus::failed:
    case OccurrenceStatus::skipped:
    case OccurrenceStatus::cancelled: return true;
    default: return false;
    }
}

enum class SkipReasonCase { overlap, missedOutage, paused, budgetExhausted, routineDeleted, other };
template <>
struct EnumTraits<SkipReasonCase>
{
    static constexpr std::array cases{
        WireCase{SkipReasonCase::overlap, "overlap"}, WireCase{SkipReasonCase::missedOutage, "missed_outage"},
        WireCase{SkipReasonCase::paused, "paused"}, WireCase{SkipReasonCase::budgetExhausted, "budget_exhausted"},
        WireCase{SkipReasonCase::routineDeleted, "routine_deleted"}};
};
// A reason this client does not know is kept and written back unchanged.
using SkipReason = Open<SkipReasonCase>;

// One run of a routine.
struct Occurrence
{
    QString id;
    QString routineId;
    QString key;
    qint64 revision = 1;
    QDateTime scheduledAt;
    std::optional<QDateTime> dispatchedAt;
    std::optional<QString> runId;
    bool isTest = false;
    OccurrenceStatus status = OccurrenceStatus::unknown;
    std::optional<SkipReason> skipReason;
    std::optional<QString> failureCategory;
    std::optional<QDateTime> resumesAt; // after a skip for the daily budget: when work can resume
    friend bool operator==(const Occurrence &, const Occurrence &) = default;

    // Whether this copy may replace `other` of the same run: a higher revision, or the same one at a status
    // no earlier (scheduled, then dispatched, then running or waiting for approval, then an end). A late
    // answer never moves a run back.
    bool isNewerOrEqual(const Occurrence &other) const;
};
KOV_DECLARE_RECORD(Occurrence);

// One page of a routine's occurrences, newest first; `hasMore` offers the older page. One occurrence
// that does not read fails the page.
struct OccurrencePage
{
    QList<Occurrence> occurrences;
    bool hasMore = false;
    friend bool operator==(const OccurrencePage &, const OccurrencePage &) = default;
};
KOV_DECLARE_RECORD(OccurrencePage);

enum class ActivityKind {
    routineCompleted,
    routineFailed,
    approvalRequired,
    routineSkipped,
    routinePaused,
    modelRetired,
    unknown
};
template <>
struct EnumTraits<ActivityKind>
{
    static constexpr std::array cases{
        WireCase{ActivityKind::routineCompleted, "routine_completed"},
        WireCase{ActivityKind::routineFailed, "routine_failed"},
        WireCase{ActivityKind::approvalRequired, "approval_required"},
        WireCase{ActivityKind::routineSkipped, "routine_skipped"},
        WireCase{ActivityKind::routinePaused, "routine_paused"},
        WireCase{ActivityKind::modelRetired, "model_retired"},
        WireCase{ActivityKind::unknown, "unknown"},
    };
    static constexpr ActivityKind fallback = ActivityKind::unknown;
};

// One entry of the account's activity feed.
struct ActivityItem
{
    QString id;
    ActivityKind kind = ActivityKind::unknown;
    std::optional<QString> routineId;
    std::optional<QString> occurrenceId;
    std::optional<QString> runId;
    std::optional<QString> approvalId;
    QString kovId;
    QString title; // shown as the service wrote it
    QDateTime createdAt;
    std::optional<QDateTime> readAt; // nothing: unread on the service
    friend bool operator==(const ActivityItem &, const ActivityItem &) = default;
};
KOV_DECLARE_RECORD(ActivityItem);

struct ActivityPage
{
    QList<ActivityItem> items;
    bool hasMore = false;
    friend bool operator==(const ActivityPage &, const ActivityPage &) = default;
};
KOV_DECLARE_RECORD(ActivityPage);

} // namespace kov
