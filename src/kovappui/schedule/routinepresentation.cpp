#include "routinepresentation.h"

#include "schedule/scheduletexts.h"

using namespace Qt::StringLiterals;

namespace kov {

RoutinePresentation::RoutinePresentation(QObject *parent)
    : QObject(parent)
{}

RoutineSummaryValues RoutinePresentation::summaryValues(const std::optional<RoutineSummary> &summary)
{
    if (!summary)
        return {};
    return {true,
            summary->routineName,
            summary->kovName,
            summary->workLabel,
            summary->workText,
            ScheduleText::zoneName(summary->timezone),
            summary->frequencyText,
            summary->nextRuns,
            summary->dstNotes,
            summary->budgetText,
            summary->notifyText};
}

} // namespace kov

#include "moc_routinepresentation.cpp"
