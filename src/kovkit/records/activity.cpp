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

} // namespace kov
