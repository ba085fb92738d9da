#include "app/appmodel.h"

#include "app/appconfiguration.h"
#include "app/instancechannel.h"
#include "networking/apiclient.h"
#include "networking/httptransport.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"

#include <QNetworkAccessManager>

#include <utility>

namespace kov {

namespace {

// The bearer token of the stored session, read anew for every request: saving a session is what makes
// later calls authenticated and clearing it is what ends them. A store that cannot be read gives no
// token; the service's answer then says what is wrong.
QCoro::Task<std::optional<QString>> storedToken(std::shared_ptr<SessionStore> store)
{
    try {
        const std::optional<StoredSession> session = co_await store->load();
        if (session)
            co_return session->sessionToken;
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace

AppModel::AppModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_browser = dynamic_cast<SystemWebAuthenticator *>(m_services.webAuthenticator.get());

    m_auth = new AuthModel(m_services.api, m_services.sessionStore, m_services.cache, m_services.hintStore,
                           m_services.now, this);

    SignInModel::Services signInServices;
    signInServices.api = m_services.api;
    signInServices.flows = m_services.pendingEmailFlows;
    signInServices.authenticator = m_services.webAuthenticator;
    signInServices.transport = m_services.transport;
    signInServices.serviceAddress = m_services.baseURL;
    signInServices.now = m_services.now;
    m_signIn = new SignInModel(m_auth, std::move(signInServices), m_services.capabilities, this);

    // The session model calls these on a later turn of the event loop, never inside its own work. It is
    // this model's child and both hooks are cleared before it goes, so they never outlive this model.
    m_auth->onSignedIn = [this](const Account &account) { startAccount(account); };
    m_auth->onSignedOut = [this] {
        stopAccount();
        if (m_signIn)
            m_signIn->reset();
    };
    connect(m_auth, &AuthModel::stateChanged, this, &AppModel::endSessionOfAnotherState);
}

AppModel::~AppModel()
{
    // The hooks may no longer reach this model, and each model goes before the ones it leans on: the
    // sign-in models hold the session model without owning it.
    if (m_auth) {
        m_auth->onSignedIn = nullptr;
        m_auth->onSignedOut = nullptr;
    }
    delete std::exchange(m_session, nullptr);
    delete m_signIn.data();
    delete m_auth.data();
}

std::unique_ptr<AppModel> AppModel::live(const AppConfiguration &configuration, SystemWebAuthenticator::OpenURL openURL,
                                         InstanceChannel *instances)
{
    auto *network = new QNetworkAccessManager;
    const auto transport = std::make_shared<NetworkTransport>(network);

    Services services;
    services.sessionStore = std::make_shared<KeychainSessionStore>();
    services.api = std::make_shared<APIClient>(configuration.baseURL, transport,
                                               [store = services.sessionStore] { return storedToken(store); });
    services.transport = transport;
    services.cache = std::make_shared<FileCacheStore>(FileCacheStore::defaultDirectory());
    services.hintStore = std::make_shared<SettingsSignInHintStore>();
    services.pendingEmailFlows = std::make_shared<KeychainPendingEmailFlowStore>();
    auto browser = std::make_shared<SystemWebAuthenticator>(std::move(openURL));
    // The instance channel hands over only addresses on the configured scheme.
    browser->setReceivedSchemes({configuration.callbackScheme});
    services.webAuthenticator = std::move(browser);
    services.baseURL = configuration.baseURL;
    services.callbackScheme = configuration.callbackScheme;
    services.capabilities = AppCapabilities::current();

    auto model = std::make_unique<AppModel>(std::move(services));
    network->setParent(model.get());
    model->receiveURLsFrom(instances);
    return model;
}

void AppModel::start()
{
    if (m_started || !m_auth)
        return;
    m_started = true;
    m_tasks.spawn(m_auth->restore());
}

void AppModel::signOut()
{
    if (m_auth)
        m_tasks.spawn(m_auth->signOut(false));
}

void AppModel::handleURL(const QUrl &url)
{
    if (m_browser)
        m_browser->receive(url);
}

void AppModel::receiveURLsFrom(InstanceChannel *instances)
{
    if (instances)
        connect(instances, &InstanceChannel::urlReceived, this, &AppModel::handleURL);
}

void AppModel::startAccount(const Account &account)
{
    // A second sign-in while started builds everything anew.
    stopAccount();

    AccountSession::Services services;
    services.api = m_services.api;
    services.authenticator = m_services.webAuthenticator;
    services.transport = m_services.transport;
    services.capabilities = m_services.capabilities;
    services.now = m_services.now;
    // The session is never destroyed inside its own report: the report comes on a later turn, and the
    // expiry's hook destroys it later still.
    m_session = new AccountSession(
        account, std::move(services),
        [this] {
            if (m_auth && m_auth->stateKind() == AuthState::Kind::signedIn)
                m_auth->sessionExpired();
        },
        this);
    Q_EMIT signInMethodsChanged();
}

void AppModel::endSessionOfAnotherState()
{
    if (m_session && m_auth && m_auth->account() != m_session->account())
        m_session->end();
}

void AppModel::stopAccount()
{
    if (!m_session)
        return;
    // Screens may still hold the models until they see the change; they go once the screens let them go.
    AccountSession *session = std::exchange(m_session, nullptr);
    session->end();
    Q_EMIT signInMethodsChanged();
    session->deleteLater();
}

} // namespace kov
