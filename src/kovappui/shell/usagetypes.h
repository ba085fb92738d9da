#pragma once

// The usage reports feature and its model of KovKit, made known to QML under their own names.

#include "usage/usagemodel.h"
#include "usage/usagereportsfeature.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct UsageReportsFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::UsageReportsFeature)
    QML_NAMED_ELEMENT(UsageReportsFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct UsageModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::UsageModel)
    QML_NAMED_ELEMENT(UsageModel)
    QML_UNCREATABLE("Made by the account session.")
};

} // namespace kov::qml
