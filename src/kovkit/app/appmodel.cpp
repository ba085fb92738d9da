#include "app/appmodel.h"
#include "core/logging.h"

#include "account/signinmethodsmodel.h"
#include "app/accountsession.h"
#include "app/appconfiguration.h"
#include "app/instancechannel.h"
#include "app/kovsfeature.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "modelchoice/displaypreferences.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicefeature.h"
#include "networking/apiclient.h"
#include "networking/eventstream.h"
#include "networking/httptransport.h"
#include "networking/websockettransport.h"
#include "push/installationidstore.h"
#include "push/pushmodel.h"
#include "push/pushregistrar.h"
#include "push/pushsettingsstore.h"
#include "schedule/activitymodel.h"
#include "schedule/schedulefeature.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "storage/tempfilestore.h"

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

// Opens its gate when the coroutine frame that holds it ends, whether it returned, failed or was cancelled.
struct OpenOnEnd
{
    std::shared_ptr<Gate> gate;
    ~OpenOnEnd() { gate->open(); }
};

} // namespace

AppModel::AppModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_activityLink(new OpenedActivityLink(this))
{
    QObject::connect(m_activityLink, &OpenedActivityLink::targetChanged, this, &AppModel::deepLinkTargetChanged);
    QObject::connect(m_activityLink, &OpenedActivityLink::showRequestedChanged, this, &AppModel::showActivityChanged);
    m_browser = dynamic_cast<SystemWebAuthenticator *>(m_services.webAuthenticator.get());
    if (!m_services.emailLinkHost && !m_services.baseURL.host().isEmpty())
        m_services.emailLinkHost = m_services.baseURL.host();
    if (!m_services.tempFiles)
        m_services.tempFiles = std::make_shared<TempFileStore>(TempFileStore::defaultDirectory());
    if (!m_services.installationIds)
        m_services.installationIds = std::make_shared<InMemoryInstallationIDStore>(InstallationIDStore::makeId());
    if (!m_services.pushSettings)
        m_services.pushSettings = std::make_shared<InMemoryPushSettings>();
    if (!m_services.pushRegistrar)
        m_services.pushRegistrar = std::make_shared<UnavailablePushRegistrar>();

    m_display = m_services.display ? m_services.display
                                   : new DisplayPreferences(std::make_shared<SettingsDisplayPreferencesStore>(), this);
    m_display->setParent(this);
    QObject::connect(m_display, &DisplayPreferences::showModelOnRepliesChanged, this,
                     &AppModel::loadCatalogForCaptions);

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
    // this model's child and the hooks are cleared before it goes, so they never outlive this model.
    m_auth->onSignedIn = [this](const Account &account) { startAccount(account); };
    m_auth->onSignedOut = [this] {
        stopAccount();
        if (m_signIn)
            m_signIn->reset();
    };
    QObject::connect(m_auth, &AuthModel::stateChanged, this, &AppModel::endSessionOfAnotherState);

    PushModel::Services push;
    push.api = m_services.api;
    push.registrar = m_services.pushRegistrar;
    push.installation = m_services.installationIds;
    push.settings = m_services.pushSettings;
    push.environment = m_services.pushEnvironment;
    // The push model is a child: its hooks never outlive this model.
    push.isSignedIn = [this] { return m_auth && m_auth->stateKind() == AuthState::Kind::signedIn; };
    push.onUnauthorized = [this] { sessionExpired(); };
    m_push = new PushModel(std::move(push), this);

    // Asked by the session model, a child, before anything is awaited.
    m_auth->beforeSignOut = [this]() -> QCoro::Task<> {
        if (m_push)
            co_await m_push->awaitSignOutCleanup();
    };
    m_auth->installationId = [installation = m_services.installationIds]() -> std::optional<QString> {
        return installation->installationId();
    };
}

AppModel::~AppModel()
{
    // The hooks may no longer reach this model, and each model goes before the ones it leans on: the
    // sign-in models hold the session model without owning it.
    if (m_auth) {
        m_auth->onSignedIn = nullptr;
        m_auth->onSignedOut = nullptr;
        m_auth->beforeSignOut = nullptr;
        m_auth->installationId = nullptr;
    }
    delete std::exchange(m_session, nullptr);
    delete m_push.data();
    delete m_signIn.data();
    delete m_auth.data();
}

AppModel::Services AppModel::serviceConnection(const QUrl &baseURL, const QUrl &eventsURL,
                                               QNetworkAccessManager *network,
                                               std::shared_ptr<WebSocketConnector> connector,
                                               std::shared_ptr<SessionStore> sessions)
{
    Services services;
    services.transport = std::make_shared<NetworkTransport>(network);
    services.sessionStore = std::move(sessions);
    const auto token = [store = services.sessionStore] { return storedToken(store); };
    services.api = std::make_shared<APIClient>(baseURL, services.transport, token);
    services.events = std::make_shared<EventStream>(eventsURL, std::move(connector), token);
    services.baseURL = baseURL;
    return services;
}

std::unique_ptr<AppModel> AppModel::live(const AppConfiguration &configuration, SystemWebAuthenticator::OpenURL openURL,
                                         InstanceChannel *instances)
{
    auto *network = new QNetworkAccessManager;
    Services services =
        serviceConnection(configuration.baseURL, configuration.baseURL, network,
                          std::make_shared<QtWebSocketConnector>(), std::make_shared<KeychainSessionStore>());
    if (const std::optional<QString> cacheFolder = FileCacheStore::defaultDirectory()) {
        services.cache = std::make_shared<FileCacheStore>(*cacheFolder);
    } else {
        // No home folder and no private runtime folder: the cache lives in memory for this run rather
        // than in a folder that other users share.
        qCWarning(logApp, "Kovs found no home folder (HOME) or private runtime folder (XDG_RUNTIME_DIR), so it keeps "
                          "no cache on disk in this run.");
        services.cache = std::make_shared<InMemoryCacheStore>();
    }
    services.hintStore = std::make_shared<SettingsSignInHintStore>();
    services.pendingEmailFlows = std::make_shared<KeychainPendingEmailFlowStore>();
    auto browser = std::make_shared<SystemWebAuthenticator>(std::move(openURL));
    // The instance channel hands over only addresses on the configured scheme.
    browser->setReceivedSchemes({configuration.callbackScheme});
    services.webAuthenticator = std::move(browser);
    services.tempFiles = std::make_shared<TempFileStore>(TempFileStore::defaultDirectory());
    services.installationIds = std::make_shared<SettingsInstallationIDStore>();
    services.pushSettings = std::make_shared<SettingsPushSettings>();
    services.capabilities = AppCapabilities::current();
    // No push service exists for a Linux desktop, whatever the capabilities say.
    services.pushRegistrar = std::make_shared<UnavailablePushRegistrar>();
    services.baseURL = configuration.baseURL;
    services.callbackScheme = configuration.callbackScheme;

    auto model = std::make_unique<AppModel>(std::move(services));
    network->setParent(model.get());
    model->receiveURLsFrom(instances);
    return model;
}

void AppModel::end(std::unique_ptr<QObject> window, std::unique_ptr<AppModel> model)
{
    window.reset();
    model.reset();
    if (!TaskScope::finishAll(std::chrono::seconds(2)))
        qCWarning(logApp, "Kovs ends with %d tasks that did not finish", TaskScope::unfinished());
}

// Captions under replies name their models from the catalogue: while they are shown, it is needed now.
void AppModel::loadCatalogForCaptions()
{
    if (m_display && m_display->showModelOnReplies() && m_session)
        m_session->modelChoice()->catalog()->loadIfNeeded();
}

void AppModel::start()
{
    if (m_started || !m_auth)
        return;
    m_started = true;
    m_tasks.spawn(m_auth->awaitRestore());
}

void AppModel::signOut()
{
    if (m_auth)
        m_tasks.spawn(m_auth->awaitSignOut(false));
}

void AppModel::track(TrackedTask &task, std::function<QCoro::Task<>(CancelToken)> body)
{
    task.done = std::make_shared<Gate>();
    task.handle.start([done = task.done, body = std::move(body)](CancelToken cancel) -> QCoro::Task<> {
        const OpenOnEnd opener{done};
        co_await body(cancel);
    });
}

QCoro::Task<> AppModel::awaitStartup()
{
    // Cancelled when this model goes.
    const CancelToken alive = m_tasks.token();
    // Each task is read when its turn comes: a newer one may have replaced it meanwhile.
    for (TrackedTask AppModel::*task :
         {&AppModel::m_startupTask, &AppModel::m_deepLinkTask, &AppModel::m_emailLinkTask}) {
        if (alive.isCancelled())
            co_return;
        if (const std::shared_ptr<Gate> done = (this->*task).done) {
            try {
                co_await done->wait();
            } catch (const CancelledError &) {
            }
        }
    }
}

void AppModel::startAccount(const Account &account)
{
    // A second sign-in while started builds everything anew.
    stopAccount();

    AccountSession::Services services;
    services.api = m_services.api;
    services.cacheStore = m_services.cache;
    services.events = m_services.events;
    services.authenticator = m_services.webAuthenticator;
    services.transport = m_services.transport;
    services.tempFiles = m_services.tempFiles;
    services.callbackScheme = m_services.callbackScheme;
    services.capabilities = m_services.capabilities;
    services.now = m_services.now;
    services.sleep = m_services.sleep;

    // The session asks these only while it lasts, and it is this model's child.
    WorkspaceQueries queries;
    queries.isViewing = [this](const QString &conversationId) {
        return m_session && m_session->kovs()->isViewing(conversationId);
    };
    queries.kovName = [this](const QString &kovId) {
        return m_session ? m_session->kovs()->kovName(kovId) : std::nullopt;
    };

    // The session is never destroyed inside its own report: the report comes on a later turn, and the
    // expiry's hook destroys it later still. The watch reports nothing once the session has ended, as it
    // has when this model goes.
    m_session = new AccountSession(
        account, std::move(services), std::move(queries), [this] { sessionExpired(); }, this);
    Q_EMIT accountModelsChanged();
    // After the announcement: a window shown now follows the load's answers from the first.
    m_session->start();
    loadCatalogForCaptions();

    // The slot cancels the task when this model goes.
    track(m_startupTask, [this](CancelToken cancel) -> QCoro::Task<> {
        if (m_push)
            co_await m_push->awaitAccountDidSignIn();
        if (cancel.isCancelled())
            co_return;
        co_await awaitResolvePendingDeepLink();
    });
}

void AppModel::endSessionOfAnotherState()
{
    if (m_session && m_auth && m_auth->account() != m_session->account())
        m_session->end();
}

void AppModel::sessionExpired()
{
    // Only a signed-in state can expire; an answer that arrives after sign-out changes nothing.
    if (m_auth && m_auth->stateKind() == AuthState::Kind::signedIn)
        m_auth->sessionExpired();
}

void AppModel::stopAccount()
{
    m_startupTask.handle.cancel();
    m_startupTask.done.reset();
    if (m_session) {
        // Screens may still hold the models until they see the change; they go once the screens let them go.
        AccountSession *session = std::exchange(m_session, nullptr);
        session->end();
        Q_EMIT accountModelsChanged();
        session->deleteLater();
    }
    m_activityLink->clear();
    m_activityLink->setShowRequested(false);
    // Downloads of the account are gone with it; a folder never made is no failure.
    if (m_services.tempFiles)
        m_services.tempFiles->removeAll();
}

// Links that reach the app: e-mail sign-in links, activity links on the app's scheme (from the desktop or a
// notification), and the callbacks of browser sign-ins.

bool AppModel::handle(const QUrl &url)
{
    if (const std::optional<EmailLink> link = EmailLink::parse(url, m_services.emailLinkHost)) {
        // A newer link replaces the task of an older one without waiting for it; the slot cancels it when
        // this model goes.
        track(m_emailLinkTask, [this, link = *link](CancelToken cancel) -> QCoro::Task<> {
            if (cancel.isCancelled() || !m_auth)
                co_return;
            if (m_auth->stateKind() == AuthState::Kind::signedIn) {
                // Signed in: the link adds an e-mail method, once the account's models exist.
                if (SignInMethodsModel *methods = m_session ? m_session->signInMethods() : nullptr)
                    methods->complete(link);
            } else if (m_signIn) {
                m_signIn->complete(link);
            }
            co_return;
        });
        return true;
    }
    if (const std::optional<DeepLink> link = DeepLink::parse(url, m_services.callbackScheme)) {
        open(*link);
        return true;
    }
    // Anything else on the scheme may be the callback a browser sign-in waits for.
    if (m_browser)
        m_browser->receive(url);
    return false;
}

bool AppModel::handle(const QVariantMap &userInfo)
{
    const std::optional<DeepLink> link = DeepLink::parse(userInfo, m_services.callbackScheme);
    if (!link)
        return false;
    open(*link);
    return true;
}

void AppModel::receiveURLsFrom(InstanceChannel *instances)
{
    if (instances)
        QObject::connect(instances, &InstanceChannel::urlReceived, this, [this](const QUrl &url) { handle(url); });
}

void AppModel::open(const DeepLink &link)
{
    // Every activity link waits as the pending one until someone signed in can resolve it.
    setPendingDeepLink(link);
    track(m_deepLinkTask, [this](CancelToken cancel) -> QCoro::Task<> {
        if (!cancel.isCancelled())
            co_await awaitResolvePendingDeepLink();
    });
}

QCoro::Task<> AppModel::awaitResolvePendingDeepLink()
{
    if (!m_pendingDeepLink || !m_auth || m_auth->stateKind() != AuthState::Kind::signedIn)
        co_return;
    ActivityModel *activity = m_session ? m_session->schedule()->activity() : nullptr;
    if (!activity)
        co_return;
    const DeepLink link = *m_pendingDeepLink;
    // Taken before any wait, so an overlapping resolution never resolves the same link twice.
    setPendingDeepLink(std::nullopt);
    // The session's token is cancelled when it ends, before it goes, and it goes before this model.
    const CancelToken alive = m_session->tasks().token();
    const ActivityTarget target =
        co_await activity->awaitResolve(link.id, QPointer<ApprovalsModel>(m_session->connections()->approvals()));
    // A target of an account that has ended meanwhile is not shown.
    if (alive.isCancelled())
        co_return;
    // A lookup that was cancelled says nothing.
    if (target.kind() == ActivityTarget::Kind::unavailable && target.sentence().isEmpty())
        co_return;
    m_activityLink->open(target);
}

void AppModel::setPendingDeepLink(const std::optional<DeepLink> &link)
{
    if (m_pendingDeepLink == link)
        return;
    m_pendingDeepLink = link;
    Q_EMIT pendingDeepLinkChanged();
}

} // namespace kov

#include "moc_appmodel.cpp"
