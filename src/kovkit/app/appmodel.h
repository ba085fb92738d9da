#pragma once

// The composition root: one instance for the whole run, handed to every screen. It owns the one service
// client, the live-event stream, the stores, the session model, the sign-in model, the display preferences
// and the push model, and, while someone is signed in, the account's session with the account's models.
// The session model drives it: a sign-in starts an account session and a start-up task; every way out of
// the session (sign-out, deletion, expiry, another account) ends it at once, destroys it later, and resets
// the sign-in screen.
//
// The account's models and the models made for screens come from the session's features
// (`session()->kovs()`, `session()->schedule()` …), never from here.

#include "account/authmodel.h"
#include "account/capabilities.h"
#include "account/signinmodel.h"
#include "account/systemwebauthenticator.h"
#include "app/accountsession.h"
#include "core/async.h"
#include "core/asyncqueue.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "modelchoice/displaypreferences.h"
#include "push/pushmodel.h"
#include "records/device.h"
#include "schedule/activitytarget.h"
#include "schedule/deeplink.h"
#include "schedule/openedactivitylink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kov {

class CacheStore;
class EventStreaming;
class WebSocketConnector;
class HTTPTransport;
class InstallationIDStore;
class InstanceChannel;
class KovAPI;
class PendingEmailFlowStore;
class PushRegistrar;
class PushSettingsStore;
class SessionStore;
class SignInHintStore;
class TempFileStore;
class WebAuthenticator;
struct AppConfiguration;

class AppModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(kov::AuthModel *auth READ auth CONSTANT FINAL)
    Q_PROPERTY(kov::SignInModel *signIn READ signIn CONSTANT FINAL)
    Q_PROPERTY(kov::PushModel *push READ push CONSTANT FINAL)
    Q_PROPERTY(kov::DisplayPreferences *display READ display CONSTANT FINAL)
    // The signed-in account's features (`app.session.skills` …); null while signed out.
    Q_PROPERTY(kov::AccountSession *session READ session NOTIFY accountModelsChanged FINAL)
    // The resolved activity link that waits for the window's Activity panel.
    Q_PROPERTY(kov::OpenedActivityLink *activityLink READ activityLink CONSTANT FINAL)

public:
    // Everything the app model is built over; every service comes ready-made, so tests and scenes run it
    // over stubs.
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<EventStreaming> events;
        std::shared_ptr<HTTPTransport> transport; // Google's code redemption goes out on it
        std::shared_ptr<SessionStore> sessionStore;
        std::shared_ptr<CacheStore> cache;
        std::shared_ptr<SignInHintStore> hintStore;
        std::shared_ptr<PendingEmailFlowStore> pendingEmailFlows;
        std::shared_ptr<WebAuthenticator> webAuthenticator;
        std::shared_ptr<TempFileStore> tempFiles;
        std::shared_ptr<PushRegistrar> pushRegistrar;
        std::shared_ptr<InstallationIDStore> installationIds;
        std::shared_ptr<PushSettingsStore> pushSettings;
        PushEnvironment pushEnvironment = PushEnvironment::production;
        // Taken over by the app model; made over the settings when not given.
        DisplayPreferences *display = nullptr;
        QUrl baseURL;           // the service's address; sign-in sends nothing to an address that is not secure
        QString callbackScheme; // browser sign-ins come back on it, and app links arrive on it
        // The host e-mail sign-in links must carry; nothing accepts a link of any host.
        std::optional<QString> emailLinkHost;
        AppCapabilities capabilities;
        Now now = systemNow;
        // Every wait of the signed-in account's models; tests give a fake clock's.
        Sleep sleep = realSleep();
    };

    explicit AppModel(Services services, QObject *parent = nullptr);
    ~AppModel() override;

    // The running app: the client and the live events over the network with the token of the keyring's
    // session, the keyring and settings stores, the downloads folder, no push (Linux has none) and the
    // browser sign-in, which opens pages with `openURL` and takes its callbacks from `instances` (not owned;
    // it must outlive the model).
    static std::unique_ptr<AppModel> live(const AppConfiguration &configuration,
                                          SystemWebAuthenticator::OpenURL openURL, InstanceChannel *instances);

    // The service side of live(): the client and the live events, both reading the token of `sessions`
    // before every request, the transport over `network` (not owned) and the session store. The end-to-end
    // tests build the same wiring over loopback peers (their live events listen at `eventsURL`; the app's at
    // `baseURL`) and their own stores.
    static Services serviceConnection(const QUrl &baseURL, const QUrl &eventsURL, QNetworkAccessManager *network,
                                      std::shared_ptr<WebSocketConnector> connector,
                                      std::shared_ptr<SessionStore> sessions);

    // The app's end once its event loop has stopped: the window goes, then the model, which cancels every task
    // of the account; the loop is then turned until what they cancelled has ended, which leaves no coroutine
    // suspended.
    static void end(std::unique_ptr<QObject> window, std::unique_ptr<AppModel> model);

    AuthModel *auth() const { return m_auth; }
    SignInModel *signIn() const { return m_signIn; }
    PushModel *push() const { return m_push; }
    DisplayPreferences *display() const { return m_display; }
    // The browser sign-in that waits for its callback; null when the app runs over another authenticator
    // (tests, scenes).
    SystemWebAuthenticator *browserSignIn() const { return m_browser; }
    const AppCapabilities &capabilities() const { return m_services.capabilities; }
    const std::shared_ptr<KovAPI> &api() const { return m_services.api; }
    const std::shared_ptr<TempFileStore> &tempFiles() const { return m_services.tempFiles; }

    // The account's session; null while signed out.
    AccountSession *session() const { return m_session; }

    // The launch check of the stored session; only the first call does anything. Its outcome reaches the
    // session model's state, and a restored session starts the account through the hook.
    Q_INVOKABLE void start();

    // The account menu's "Sign Out": signs out on the service and wipes the session; the device keeps a
    // masked hint.
    void signOut();

    // Returns when the start-up work of the last sign-in and the last link tasks have ended.
    QCoro::Task<> awaitStartup();

    // ---- Links ----

    // A URL the app was asked to open: an e-mail sign-in link, an activity link, or the callback of a
    // waiting browser sign-in. True for the first two (their work may still come to nothing).
    bool handle(const QUrl &url);
    // A tapped notification's payload; true when it carried an activity link.
    bool handle(const QVariantMap &userInfo);
    // Takes every URL the channel receives (its held start-up URLs included) through handle().
    void receiveURLsFrom(InstanceChannel *instances);
    // Resolves the waiting activity link once someone is signed in and the activity model exists.
    QCoro::Task<> awaitResolvePendingDeepLink();
    std::optional<DeepLink> pendingDeepLink() const { return m_pendingDeepLink; }
    OpenedActivityLink *activityLink() const { return m_activityLink; }
    std::optional<ActivityTarget> deepLinkTarget() const { return m_activityLink->target(); }
    void clearDeepLinkTarget() { m_activityLink->clear(); }
    bool showActivity() const { return m_activityLink->showRequested(); }
    void setShowActivity(bool show) { m_activityLink->setShowRequested(show); }

Q_SIGNALS:
    void accountModelsChanged();
    void pendingDeepLinkChanged();
    void deepLinkTargetChanged();
    void showActivityChanged();

private:
    // A task the app model waits for in awaitStartup(): its gate opens when the body ends in any way.
    struct TrackedTask
    {
        explicit TrackedTask(TaskScope &scope)
            : handle(scope)
        {}
        TaskScope::Slot handle;
        std::shared_ptr<Gate> done;
    };
    static void track(TrackedTask &task, std::function<QCoro::Task<>(CancelToken)> body);

    void startAccount(const Account &account);
    // Loads the account's model catalogue once replies show the names of their models.
    void loadCatalogForCaptions();
    void stopAccount();
    // Ends the account session as soon as the session state leaves its account.
    void endSessionOfAnotherState();
    // The unauthorized hook of what is made outside an account session (push, models made while signed out).
    void sessionExpired();

    void open(const DeepLink &link);
    void setPendingDeepLink(const std::optional<DeepLink> &link);

    Services m_services;
    QPointer<AuthModel> m_auth;
    QPointer<SignInModel> m_signIn;
    QPointer<PushModel> m_push;
    QPointer<DisplayPreferences> m_display;
    AccountSession *m_session = nullptr; // a child; replaced on every sign-in
    QPointer<SystemWebAuthenticator> m_browser;
    bool m_started = false;

    std::optional<DeepLink> m_pendingDeepLink;
    OpenedActivityLink *m_activityLink; // a child
    TrackedTask m_startupTask{m_tasks};
    TrackedTask m_deepLinkTask{m_tasks};
    TrackedTask m_emailLinkTask{m_tasks};

    // The session model's work started here; the session model's own scope ends it with the model.
    TaskScope m_tasks;
};

} // namespace kov
