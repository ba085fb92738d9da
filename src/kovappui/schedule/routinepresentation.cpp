#include "routinepresentation.h"

#include "app/kovlistmodel.h"
#include "conversation/composerpresentation.h"
#include "conversation/skillpickerpresentation.h"
#include "core/listmodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "shell/labelvaluelistmodel.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"
#include "skills/skillcomposermodel.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

RoutinePresentation::RoutinePresentation(QObject *parent)
    : QObject(parent)
{}

QVariantMap RoutinePresentation::summaryValues(const std::optional<RoutineSummary> &summary)
{
    if (!summary)
        return {};
    return {{u"routineName"_s, summary->routineName}, {u"kovName"_s, summary->kovName},
            {u"workLabel"_s, summary->workLabel},     {u"workText"_s, summary->workText},
            {u"timezone"_s, summary->timezone},       {u"frequencyText"_s, summary->frequencyText},
            {u"nextRuns"_s, summary->nextRuns},       {u"dstNotes"_s, summary->dstNotes},
            {u"budgetText"_s, summary->budgetText},   {u"notifyText"_s, summary->notifyText}};
}

} // namespace kov

#include "moc_routinepresentation.cpp"
