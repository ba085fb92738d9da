#pragma once

// The app model, made known to QML under its own name for the window's assembly only: the root view and the
// main view take it and hand each screen its feature, the session's, or an app-wide model (the preferences,
// notifications, the opened activity link). No screen takes it.

#include "app/appmodel.h"

// QML_FOREIGN needs the full QML header in Qt 6.4 (qqmlregistration.h alone does not declare QmlResolved).
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct AppModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("Made once by the app at launch.")
};

} // namespace kov::qml
