#pragma once

// The composition root: one instance for the whole run, handed to every screen. It owns the one service
// client, the stores, the session model and the one sign-in model, and, while someone is signed in, the
// account's session with the account's own models. The session model drives it: a sign-in starts an
// account session; every way out of the session (sign-out, deletion, expiry, another account) ends it at
// once and destroys it later, and resets the sign-in screen.

#include "account/authmodel.h"
#include "account/capabilities.h"
#include "account/signinmethodsmodel.h"
#include "account/signinmodel.h"
#include "account/systemwebauthenticator.h"
#include "app/accountsession.h"
#include "core/clock.h"
#include "core/taskscope.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace kov {

class CacheStore;
class HTTPTransport;
class InstanceChannel;
class KovAPI;
class PendingEmailFlowStore;
class SessionStore;
class SignInHintStore;
class WebAuthenticator;
struct AppConfiguration;

class AppModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(kov::AuthModel *auth READ auth CONSTANT)
    Q_PROPERTY(kov::SignInModel *signIn READ signIn CONSTANT)
    // The signed-in account's sign-in methods; null while nobody is signed in.
    Q_PROPERTY(kov::SignInMethodsModel *signInMethods READ signInMethods NOTIFY signInMethodsChanged)
    // The browser sign-in that waits for its callback, for the screens' Cancel; null when the app runs
    // over another authenticator (tests, scenes).
    Q_PROPERTY(kov::SystemWebAuthenticator *browserSignIn READ browserSignIn CONSTANT)

public:
    // Everything the app model is built over; every service comes ready-made, so tests and scenes run it
    // over stubs.
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<HTTPTransport> transport; // Google's code redemption goes out on it
        std::shared_ptr<SessionStore> sessionStore;
        std::shared_ptr<CacheStore> cache;
        std::shared_ptr<SignInHintStore> hintStore;
        std::shared_ptr<PendingEmailFlowStore> pendingEmailFlows;
        std::shared_ptr<WebAuthenticator> webAuthenticator;
        QUrl baseURL;           // the service's address; sign-in sends nothing to an address that is not secure
        QString callbackScheme; // browser sign-ins come back on it
        AppCapabilities capabilities;
        Now now = systemNow;
    };

    explicit AppModel(Services services, QObject *parent = nullptr);
    ~AppModel() override;

    // The running app: the client over the network with the token of the keyring's session, the keyring
    // and settings stores, and the browser sign-in, which opens pages with `openURL` and takes its
    // callbacks from `instances` (not owned; it must outlive the model).
    static std::unique_ptr<AppModel> live(const AppConfiguration &configuration,
                                          SystemWebAuthenticator::OpenURL openURL, InstanceChannel *instances);

    AuthModel *auth() const { return m_auth; }
    SignInModel *signIn() const { return m_signIn; }
    SignInMethodsModel *signInMethods() const { return m_session ? m_session->signInMethods() : nullptr; }
    SystemWebAuthenticator *browserSignIn() const { return m_browser; }
    const AppCapabilities &capabilities() const { return m_services.capabilities; }

    // The launch check of the stored session; only the first call does anything. Its outcome reaches the
    // session model's state, and a restored session starts the account through the hook.
    Q_INVOKABLE void start();

    // The account menu's "Sign Out": signs out on the service and wipes the session; the device keeps a
    // masked hint.
    Q_INVOKABLE void signOut();

    // A URL that reached the app on its scheme: the callback of a waiting browser sign-in.
    void handleURL(const QUrl &url);
    // Takes every URL the channel receives (its held start-up URLs included) through handleURL().
    void receiveURLsFrom(InstanceChannel *instances);

Q_SIGNALS:
    void signInMethodsChanged();

private:
    void startAccount(const Account &account);
    void stopAccount();
    // Ends the account session as soon as the session state leaves its account.
    void endSessionOfAnotherState();

    Services m_services;
    QPointer<AuthModel> m_auth;
    QPointer<SignInModel> m_signIn;
    AccountSession *m_session = nullptr; // a child; replaced on every sign-in
    QPointer<SystemWebAuthenticator> m_browser;
    bool m_started = false;
    // The session model's work started here; the session model's own scope ends it with the model.
    TaskScope m_tasks;
};

} // namespace kov
