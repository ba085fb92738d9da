#pragma once

// The schedule feature of KovKit (a Kov's routine list and the routine form, the activity feed, the opened
// activity link and the daily spend ceiling), made known to QML under their own names.

#include "schedule/activitymodel.h"
#include "schedule/budgetmodel.h"
#include "schedule/openedactivitylink.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct ScheduleFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ScheduleFeature)
    QML_NAMED_ELEMENT(ScheduleFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct RoutinesModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::RoutinesModel)
    QML_NAMED_ELEMENT(RoutinesModel)
    QML_UNCREATABLE("Kept by the account session, one per Kov.")
};

struct RoutineFormModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::RoutineFormModel)
    QML_NAMED_ELEMENT(RoutineFormModel)
    QML_UNCREATABLE("Made by the app model for a routine form panel.")
};

struct ActivityModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ActivityModel)
    QML_NAMED_ELEMENT(ActivityModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct BudgetModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::BudgetModel)
    QML_NAMED_ELEMENT(BudgetModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct OpenedActivityLinkForeign
{
    Q_GADGET
    QML_FOREIGN(kov::OpenedActivityLink)
    QML_NAMED_ELEMENT(OpenedActivityLink)
    QML_UNCREATABLE("Made by the app.")
};

} // namespace kov::qml
