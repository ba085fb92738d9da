#include "schedule/activitytexts.h"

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

QString explanation(ActivityKind kind)
{
    switch (kind) {
    case ActivityKind::routineCompleted:
        return QCoreApplication::translate("Activity", "The routine finished. Open it to see the result.");
    case ActivityKind::routineFailed:
        return QCoreApplication::translate("Activity", "The routine failed. Open it to see what happened.");
    case ActivityKind::approvalRequired:
        return QCoreApplication::translate(
            "Activity", "A scheduled run waits for your approval. Nothing is sent until you approve.");
    case ActivityKind::routineSkipped:
        return QCoreApplication::translate("Activity", "A run was skipped. Open the routine to see why.");
    case ActivityKind::routinePaused:
        return QCoreApplication::translate("Activity", "The routine was paused. Open it to see why and resume.");
    case ActivityKind::modelRetired:
        return QCoreApplication::translate(
            "Activity", "The model this Kov used is no longer available. The Kov now uses automatic model choice.");
    case ActivityKind::unknown: break;
    }
    return QCoreApplication::translate("Activity", "Open it for details.");
}

ActivityRow ActivityRow::make(const ActivityItem &item, std::optional<QString> kovName, bool isUnread)
{
    ActivityRow row;
    row.id = item.id;
    row.kindLabel = label(item.kind);
    row.title = item.title.isEmpty() ? row.kindLabel : item.title;
    row.kovName = std::move(kovName);
    row.isUnread = isUnread;
    row.createdAt = item.createdAt;
    row.explanation = kov::explanation(item.kind);
    return row;
}

QString explanation(const PausedReason &reason)
{
    switch (reason.value()) {
    case PausedReasonCase::user: return QCoreApplication::translate("Routines", "You paused this routine.");
    case PausedReasonCase::failures:
        return QCoreApplication::translate(
            "Routines", "Paused after three failed runs in a row. Check the last runs, then resume.");
    case PausedReasonCase::skillUnavailable:
        return QCoreApplication::translate(
            "Routines",
            "Paused because its skill is no longer available. Edit the routine to choose another skill, then "
            "resume.");
    case PausedReasonCase::connectionRevoked:
        return QCoreApplication::translate(
            "Routines", "Paused because a connected account was revoked or changed. Reconnect it in Connections, then "
                        "resume.");
    case PausedReasonCase::other: break;
    }
    return QCoreApplication::translate("Routines", "Paused by the service.");
}

} // namespace kov
