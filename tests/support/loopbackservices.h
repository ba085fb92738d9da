#pragma once

// The app's services over the real client and transport against a loopback peer, wired as the running app
// wires them (AppModel::serviceConnection), every store in memory: what the end-to-end tests of the app and
// its window share. Given `events`, the live events are the real stream against that WebSocket peer;
// without, the test puts in its own. A test then puts in what else it needs apart (a cache on disk, no
// browser sign-in).

#include "app/appmodel.h"

#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace kov {
class SessionStore;
}

namespace kov::test {

AppModel::Services loopbackServices(const QUrl &peer, QNetworkAccessManager *network,
                                    std::shared_ptr<SessionStore> sessions, const QString &downloadsFolder,
                                    const QUrl &events = {});

} // namespace kov::test
