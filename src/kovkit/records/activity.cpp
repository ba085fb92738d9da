#include "records/activity.h"

#include <QCoreApplication>

namespace kov {

QString label(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::scheduled: return QCoreApplication::translate("Activity", "Scheduled");
    case OccurrenceStatus::dispatched: return QCoreApplication::translate("Activity", "Starting");
    case OccurrenceStatus::running: return QCoreApplication::translate("Activity", "Running");
    case OccurrenceStatus::completed: return QCoreApplication::translate("Activity", "Completed");
    case OccurrenceStatus::failed: return QCoreApplication::translate("Activity", "Failed");
    case OccurrenceStatus::skipped: return QCoreApplication::translate("Activity", "Skipped");
    case OccurrenceStatus::cancelled: return QCoreApplication::translate("Activity", "Stopped");
    case OccurrenceStatus::unknown: break;
    case OccurrenceStatus::awaitingApproval:
        return QCoreApplication::translate("Activity", "Waiting for your approval");
    }
    return QCoreApplication::translate("Activity", "Unknown");
}

QString explanation(const SkipReason &reason)
{
    switch (reason.value()) {
    case SkipReasonCase::overlap:
        return QCoreApplication::translate(
            "Activity", "Skipped because the previous run was still going or waiting for your approval. This is not a "
                        "failure.");
    case SkipReasonCase::missedOutage:
        return QCoreApplication::translate(
            "Activity", "Skipped because the service was unavailable at that time. Missed runs are not made up later.");
    case SkipReasonCase::paused:
        return QCoreApplication::translate("Activity", "Skipped because the routine was paused.");
    case SkipReasonCase::budgetExhausted:
        return QCoreApplication::translate("Activity", "Skipped because your daily budget was used up.");
    case SkipReasonCase::routineDeleted:
        return QCoreApplication::translate("Activity", "Skipped because the routine was deleted.");
    case SkipReasonCase::other: break;
    }
    return QCoreApplication::translate("Activity", "Skipped.");
}

QString label(ActivityKind kind)
{
    switch (kind) {
    case ActivityKind::routineCompleted: return QCoreApplication::translate("Activity", "Completed");
    case ActivityKind::routineFailed: return QCoreApplication::translate("Activity", "Failed");
    case ActivityKind::approvalRequired: return QCoreApplication::translate("Activity", "Approval needed");
    case ActivityKind::routineSkipped: return QCoreApplication::translate("Activity", "Skipped");
    case ActivityKind::routinePaused: return QCoreApplication::translate("Activity", "Paused");
    case ActivityKind::modelRetired: return QCoreApplication::translate("Activity", "Model changed");
    case ActivityKind::unknown: break;
    }
    return QCoreApplication::translate("Activity", "Update");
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
