#pragma once

// The push model of KovKit (the notifications of finished routines), made known to QML under its own name.

#include "push/pushmodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct PushModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::PushModel)
    QML_NAMED_ELEMENT(PushModel)
    QML_UNCREATABLE("Made by the app model.")
};

} // namespace kov::qml
