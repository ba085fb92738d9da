#include "loopbackservices.h"

#include "fakewebauthenticator.h"
#include "modelchoice/displaypreferences.h"
#include "networking/httptransport.h"
#include "networking/websockettransport.h"
#include "push/installationidstore.h"
#include "push/pushsettingsstore.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "storage/tempfilestore.h"

using namespace Qt::StringLiterals;

namespace kov::test {

AppModel::Services loopbackServices(const QUrl &peer, QNetworkAccessManager *network,
                                    std::shared_ptr<SessionStore> sessions, const QString &downloadsFolder,
                                    const QUrl &events)
{
    AppModel::Services services =
        AppModel::serviceConnection(peer, events, network, std::make_shared<QtWebSocketConnector>(), sessions);
    if (events.isEmpty())
        services.events = nullptr; // the test's own
    services.cache = std::make_shared<InMemoryCacheStore>();
    services.hintStore = std::make_shared<InMemorySignInHintStore>();
    services.pendingEmailFlows = std::make_shared<InMemoryPendingEmailFlowStore>();
    services.webAuthenticator = std::make_shared<FakeWebAuthenticator>();
    services.tempFiles = std::make_shared<TempFileStore>(downloadsFolder);
    services.installationIds = std::make_shared<InMemoryInstallationIDStore>(u"inst_test"_s);
    services.pushSettings = std::make_shared<InMemoryPushSettings>();
    services.display = new DisplayPreferences(std::make_shared<InMemoryDisplayPreferencesStore>());
    services.baseURL = peer;
    services.callbackScheme = u"kovapp"_s;
    return services;
}

} // namespace kov::test
