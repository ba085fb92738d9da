#pragma once

// A Kov's routine list and the routine form of KovKit, made known to QML under their own names.

#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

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

} // namespace kov::qml
