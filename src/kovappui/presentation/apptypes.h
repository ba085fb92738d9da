#pragma once

// The app model of KovKit, made known to QML under its own name: the window hands it to the root view,
// and every screen receives it (or one of its models) from there.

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
