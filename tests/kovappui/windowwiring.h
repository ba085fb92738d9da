#pragma once

#include "app/appmodel.h"
#include "main/mainwindowmodel.h"

namespace kov::test {

// Hands the window's model what the main view binds: the app's session (following every sign-in and
// sign-out), the session state and the opened activity link.
inline void wireWindow(MainWindowModel &window, AppModel &app)
{
    window.setAuth(app.auth());
    window.setActivityLink(app.activityLink());
    window.setSession(app.session());
    QObject::connect(&app, &AppModel::accountModelsChanged, &window,
                     [&window, &app] { window.setSession(app.session()); });
}

} // namespace kov::test
