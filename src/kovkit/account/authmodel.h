#pragma once

// The one session model of the app: whether someone is signed in, the launch check of the stored session,
// turning a sign-in answer of the service into a stored session, signing out, deleting the account, an
// expired session, and the device's sign-in hint.

#include "core/clock.h"
#include "core/taskscope.h"
#include "records/account.h"
#include "records/signinmethod.h"
#include "storage/signinhintstore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class AccountAPI;
class SessionStore;
class CacheStore;

// The signed-in identity handed to the app state root.
struct Account
{
    QString userId;
    QString workspaceId;
    friend bool operator==(const Account &, const Account &) = default;
};

inline size_t qHash(const Account &account, size_t seed = 0)
{
    return qHashMulti(seed, account.userId, account.workspaceId);
}

class AuthState
{
    Q_GADGET
public:
    enum class Kind {
        signedIn,       // a session is stored and the account is active
        restoring,      // the launch check of the stored session has not finished; the initial state
        signedOut,      // no session; the sign-in screens show
        sessionExpired, // the service rejected the session; the sign-in screens show with a notice
    };
    Q_ENUM(Kind)

    AuthState() = default; // restoring
    static AuthState signedIn(Account account);
    static AuthState restoring() { return AuthState(Kind::restoring); }
    static AuthState signedOut() { return AuthState(Kind::signedOut); }
    static AuthState sessionExpired() { return AuthState(Kind::sessionExpired); }

    Kind kind() const { return m_kind; }
    // The account of signedIn; nothing in every other state.
    std::optional<Account> account() const;

    friend bool operator==(const AuthState &, const AuthState &) = default;

private:
    explicit AuthState(Kind kind)
        : m_kind(kind)
    {}

    Kind m_kind = Kind::restoring;
    Account m_account; // empty unless signedIn
};

class AuthModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(kov::AuthState::Kind state READ stateKind NOTIFY stateChanged FINAL)
    // The sign-in screen says why it shows while the service's rejection of the session is the reason.
    Q_PROPERTY(bool isSessionExpired READ isSessionExpired NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString infoMessage READ infoMessage NOTIFY infoMessageChanged FINAL)
    Q_PROPERTY(QString keyringNotice READ keyringNotice NOTIFY keyringNoticeChanged FINAL)

public:
    // Shown while the signed-in session lives only in memory because no keyring took it.
    static QString keyringUnavailableNotice();

    // Loads the hint from `hintStore`. The API client reads its token from the same `sessionStore`.
    AuthModel(std::shared_ptr<AccountAPI> api, std::shared_ptr<SessionStore> sessionStore,
              std::shared_ptr<CacheStore> cache, std::shared_ptr<SignInHintStore> hintStore, Now now = systemNow,
              QObject *parent = nullptr);
    ~AuthModel() override;

    AuthState state() const { return m_state; }
    AuthState::Kind stateKind() const { return m_state.kind(); }
    bool isSessionExpired() const { return m_state.kind() == AuthState::Kind::sessionExpired; }
    std::optional<Account> account() const { return m_state.account(); }
    // True from the start of a sign-in exchange that passed its guard to its end, and during a deletion.
    bool isWorking() const { return m_isWorking; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString infoMessage() const { return m_infoMessage; }
    // Empty, or keyringUnavailableNotice while the session will not outlive this run.
    QString keyringNotice() const { return m_keyringNotice; }
    std::optional<SignInHint> hint() const { return m_hint; }

    // Hooks of the app state root. onSignedIn and onSignedOut run on a later turn of the event loop, in the
    // order of the changes; an onSignedIn whose session was replaced or ended before it ran is dropped, so
    // an account's models are never built over another session. beforeSignOut is awaited before the server
    // sign-out while still signed in; onAccountDeleted runs once the service has deleted the account (push
    // unregistration belongs there, never before the deletion succeeded).
    std::function<void(const Account &)> onSignedIn;
    std::function<void()> onSignedOut;
    std::function<QCoro::Task<>()> beforeSignOut;
    std::function<std::optional<QString>()> installationId;
    std::function<void()> onAccountDeleted;

    // The launch check of the stored session, run once at launch. A sign-in that completes while it runs
    // wins: the check then changes nothing.
    QCoro::Task<> awaitRestore();

    // Exchanges a provider's identity token for a session. Does nothing while a sign-in runs. Failures end
    // in errorMessage.
    QCoro::Task<> awaitSignIn(QString provider, QString identityToken, std::optional<QString> nonce = std::nullopt);

    // Installs a sign-in answer of the service as the signed-in session. Throws when the session cannot be
    // saved; nothing else changes then.
    QCoro::Task<> awaitAccept(AuthResponse response, std::optional<QString> provider, std::optional<QString> email);

    // Ends a session the service rejected: the stored session goes; the cache and the hint stay.
    void sessionExpired();

    // Signs out on the service (errors ignored) when signed in, then wipes the session and every account's
    // cache. `forgetDevice` also drops the hint; otherwise the hint is masked.
    QCoro::Task<> awaitSignOut(bool forgetDevice);

    // Deletes the account on the service, then signs out locally and drops the hint. False, with
    // errorMessage set, when the deletion failed; the session stays unless the service rejected it.
    QCoro::Task<bool> awaitDeleteAccount();

    void clearHint();
    Q_INVOKABLE void clearMessages();

Q_SIGNALS:
    void stateChanged();
    void isWorkingChanged();
    void errorMessageChanged();
    void infoMessageChanged();
    void keyringNoticeChanged();
    void hintChanged();
    // A sign-in being accepted has ended, one way or the other (the launch check waits for it).
    void signInSettled();

private:
    QCoro::Task<> doSignIn(QString provider, QString identityToken, std::optional<QString> nonce);
    QCoro::Task<> waitForSignInsToSettle();

    void changeState(const AuthState &state);
    void setIsWorking(bool value);
    void setErrorMessage(const QString &text);
    void setInfoMessage(const QString &text);
    void setKeyringNotice(const QString &text);
    void setHint(const std::optional<SignInHint> &hint);
    void storeHint(const std::optional<SignInHint> &hint); // sets and writes through

    void notifySignedIn(const Account &account);
    void notifySignedOut();
    void clearStoredSession();
    void wipeLocalData();

    void recordSignIn(const std::optional<SignInMethod> &method, const std::optional<QString> &provider,
                      const std::optional<QString> &email);
    void refreshHint(const QList<SignInMethod> &methods);
    void reconcileHintWithLocalData();

    std::shared_ptr<AccountAPI> m_api;
    std::shared_ptr<SessionStore> m_sessionStore;
    std::shared_ptr<CacheStore> m_cache;
    std::shared_ptr<SignInHintStore> m_hintStore;
    Now m_now;

    AuthState m_state;
    bool m_isWorking = false;
    QString m_errorMessage;
    QString m_infoMessage;
    QString m_keyringNotice;
    std::optional<SignInHint> m_hint;

    // Counts every change of session (sign-in, expiry, wipe, the launch check's outcome), so that work
    // begun under one session can tell that another has taken its place.
    quint64 m_generation = 0;
    int m_signInsBeingAccepted = 0;

    // Last: destroyed first. Its token ends the model's calls and tells its coroutines that it is gone.
    TaskScope m_tasks;
};

} // namespace kov
