#pragma once

// The app's services over the real client and transport against a loopback peer, every store in memory:
// what the end-to-end tests of the app and its window share. A test then puts in what it needs apart (its
// live events, a cache on disk, no browser sign-in).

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
                                    std::shared_ptr<SessionStore> sessions, const QString &downloadsFolder);

} // namespace kov::test
