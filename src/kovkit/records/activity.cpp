#include "records/activity.h"

using namespace Qt::StringLiterals;

namespace kov {

QString label(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::scheduled: return u"Scheduled"_s;
    case OccurrenceStatus::dispatched: return u"Starting"_s;
    case OccurrenceStatus::running: return u"Running"_s;
    case OccurrenceStatus::completed: return u"Completed"_s;
    case OccurrenceStatus::failed: return u"Failed"_s;
    case OccurrenceStatus::skipped: return u"Skipped"_s;
    case OccurrenceStatus::cancelled: return u"Stopped"_s;
    case OccurrenceStatus::unknown: return u"Unknown"_s;
    case OccurrenceStatus::awaitingApproval: return u"Waiting for your approval"_s;
    }
    return u"Unknown"_s;
}

QString explanation(const SkipReason &reason)
{
    switch (reason.value()) {
    case SkipReasonCase::overlap:
        return u"Skipped because the previous run was still going or waiting for your approval. This is not a "
               u"failure."_s;
    case SkipReasonCase::missedOutage:
        return u"Skipped because the service was unavailable at that time. Missed runs are not made up later."_s;
    case SkipReasonCase::paused: return u"Skipped because the routine was paused."_s;
    case SkipReasonCase::budgetExhausted: return u"Skipped because your daily budget was used up."_s;
    case SkipReasonCase::routineDeleted: return u"Skipped because the routine was deleted."_s;
    case SkipReasonCase::other: break;
    }
    return u"Skipped."_s;
}

QString label(ActivityKind kind)
{
    switch (kind) {
    case ActivityKind::routineCompleted: return u"Completed"_s;
    case ActivityKind::routineFailed: return u"Failed"_s;
    case ActivityKind::approvalRequired: return u"Approval needed"_s;
    case ActivityKind::routineSkipped: return u"Skipped"_s;
    case ActivityKind::routinePaused: return u"Paused"_s;
    case ActivityKind::modelRetired: return u"Model changed"_s;
    case ActivityKind::unknown: return u"Update"_s;
    }
    return u"Update"_s;
}

template <>
struct Fields<Occurrence>
{
    static constexpr auto list = std::tuple{
        required("id", &Occurrence::id),
        required("routineId", &Occurrence::routineId),
        defaulted("key", &Occurrence::key),
        defaulted("revision", &Occurrence::revision, qint64(1)),
        required("scheduledAt", &Occurrence::scheduledAt),
        lenient("dispatchedAt", &Occurrence::dispatchedAt),
        optional("runId", &Occurrence::runId),
        defaulted("isTest", &Occurrence::isTest),
        defaulted("status", &Occurrence::status, OccurrenceStatus::unknown),
        lenient("skipReason", &Occurrence::skipReason),
        optional("failureCategory", &Occurrence::failureCategory),
        lenient("resumesAt", &Occurrence::resumesAt),
    };
};
KOV_DEFINE_RECORD(Occurrence);

template <>
struct Fields<OccurrencePage>
{
    static constexpr auto list = std::tuple{
        defaulted("occurrences", &OccurrencePage::occurrences),
        defaulted("hasMore", &OccurrencePage::hasMore),
    };
};
KOV_DEFINE_RECORD(OccurrencePage);

template <>
struct Fields<ActivityItem>
{
    static constexpr auto list = std::tuple{
        required("id", &ActivityItem::id),
        defaulted("kind", &ActivityItem::kind, ActivityKind::unknown),
        optional("routineId", &ActivityItem::routineId),
        optional("occurrenceId", &ActivityItem::occurrenceId),
        optional("runId", &ActivityItem::runId),
        optional("approvalId", &ActivityItem::approvalId),
        defaulted("kovId", &ActivityItem::kovId),
        defaulted("title", &ActivityItem::title),
        required("createdAt", &ActivityItem::createdAt),
        lenient("readAt", &ActivityItem::readAt),
    };
};
KOV_DEFINE_RECORD(ActivityItem);

template <>
struct Fields<ActivityPage>
{
    static constexpr auto list = std::tuple{
        defaulted("items", &ActivityPage::items),
        defaulted("hasMore", &ActivityPage::hasMore),
    };
};
KOV_DEFINE_RECORD(ActivityPage);

} // namespace kov
