#include "account/authmodel.h"
#include "networking/signinmessages.h"

#include "core/async.h"
#include "networking/api/accountapi.h"
#include "networking/apierror.h"
#include "networking/outcome.h"
#include "records/signin.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"
#include "storage/sessionstore.h"

#include <QCoro/QCoroSignal>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// Any unauthorized answer to a call made with the session means the token is dead. The sign-in failure
// reasons (an "invalid_token" among them) describe failed sign-in steps, and the session calls here are
// none: keeping the session after them would leave the user signed in with a token the service refuses.
bool rejectsSession(const Failure *failure)
{
    return failure && failure->api && failure->api->isUnauthorized();
}

std::optional<SignInProvider> providerNamed(const std::optional<QString> &name)
{
    return name ? enumFromWireText<SignInProvider>(*name) : std::nullopt;
}

QCoro::Task<> clearIgnoringErrors(std::shared_ptr<SessionStore> store)
{
    try {
        co_await store->clear();
    } catch (...) {
        // Nothing to tell the user: the session is over in this run either way.
    }
}

} // namespace

QString AuthModel::keyringUnavailableNotice()
{
    return tr("Kovs could not reach your keyring, so you will need to sign in again next time.");
}

AuthState AuthState::signedIn(Account account)
{
    AuthState state(Kind::signedIn);
    state.m_account = std::move(account);
    return state;
}

std::optional<Account> AuthState::account() const
{
    if (m_kind != Kind::signedIn)
        return std::nullopt;
    return m_account;
}

// ----------------------------------------------------------------------------------------------------

AuthModel::AuthModel(std::shared_ptr<AccountAPI> api, std::shared_ptr<SessionStore> sessionStore,
                     std::shared_ptr<CacheStore> cache, std::shared_ptr<SignInHintStore> hintStore, Now now,
                     QObject *parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_sessionStore(std::move(sessionStore))
    , m_cache(std::move(cache))
    , m_hintStore(std::move(hintStore))
    , m_now(std::move(now))
{
    m_hint = m_hintStore->load();
}

AuthModel::~AuthModel() = default;

// ----------------------------------------------------------------------------------------------------
// Launch

QCoro::Task<> AuthModel::awaitRestore()
{
    const CancelToken cancel = m_tasks.token();
    const auto sessionStore = m_sessionStore;
    const auto api = m_api;
    const quint64 generation = m_generation;

    const Outcome<std::optional<StoredSession>> loaded = co_await attempt(sessionStore->load(), cancel);
    if (cancel.isCancelled() || m_generation != generation)
        co_return;
    // An unreadable store counts as no session.
    const std::optional<StoredSession> stored = loaded ? loaded.value() : std::nullopt;

    if (!stored) {
        reconcileHintWithLocalData();
        changeState(AuthState::signedOut());
        co_return;
    }

    const Outcome<MeResponse> me = co_await attempt(api->me(cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    // A sign-in that began meanwhile decides first; if it completed, its session stands.
    co_await waitForSignInsToSettle();
    if (cancel.isCancelled() || m_generation != generation)
        co_return;

    if (me) {
        refreshHint(me->signInMethods);
        CacheMeta::setLastAccountId(me->user.id, *m_cache);
        const Account account{me->user.id, me->workspace.id};
        changeState(AuthState::signedIn(account));
        notifySignedIn(account);
        co_return;
    }
    if (rejectsSession(me.failure())) {
        sessionExpired();
        co_return;
    }
    // Offline, a server failure or an unreadable answer: open the account with its cached data.
    CacheMeta::setLastAccountId(stored->userId, *m_cache);
    const Account account{stored->userId, stored->workspaceId};
    changeState(AuthState::signedIn(account));
    notifySignedIn(account);
}

QCoro::Task<> AuthModel::waitForSignInsToSettle()
{
    const CancelToken cancel = m_tasks.token();
    while (!cancel.isCancelled() && m_signInsBeingAccepted > 0)
        co_await qCoro(this, &AuthModel::signInSettled);
}

// ----------------------------------------------------------------------------------------------------
// Signing in

QCoro::Task<> AuthModel::awaitSignIn(QString provider, QString identityToken, std::optional<QString> nonce)
{
    if (m_isWorking)
        co_return;
    setIsWorking(true);
    setErrorMessage({});
    setInfoMessage({});
    co_await doSignIn(std::move(provider), std::move(identityToken), std::move(nonce));
}

QCoro::Task<> AuthModel::doSignIn(QString provider, QString identityToken, std::optional<QString> nonce)
{
    const CancelToken cancel = m_tasks.token();
    const auto api = m_api;
    const auto kind = providerNamed(provider);

    const Outcome<AuthResponse> response =
        co_await attempt(api->exchange(provider, identityToken, nonce, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    const Failure *failure = response.failure();
    std::optional<Outcome<void>> accepted;
    if (response) {
        accepted.emplace(co_await attempt(awaitAccept(response.value(), provider, std::nullopt), cancel));
        if (cancel.isCancelled())
            co_return;
        failure = accepted->failure();
    }
    if (failure)
        setErrorMessage(
            failureSentence(*failure, [kind](const APIError &error) { return SignInMessages::message(error, kind); }));
    setIsWorking(false);
}

QCoro::Task<> AuthModel::awaitAccept(AuthResponse response, std::optional<QString> provider,
                                     std::optional<QString> email)
{
    const CancelToken cancel = m_tasks.token();
    const auto sessionStore = m_sessionStore;
    const StoredSession session{response.sessionToken, response.user.id, response.workspace.id};

    ++m_signInsBeingAccepted;
    SessionPersistence persistence = SessionPersistence::remembered;
    try {
        persistence = co_await sessionStore->save(session);
    } catch (...) {
        // The caller hears of the failed save; this model only settles the sign-in, if it is still here.
        if (!cancel.isCancelled()) {
            --m_signInsBeingAccepted;
            Q_EMIT signInSettled();
        }
        throw;
    }
    if (cancel.isCancelled())
        co_return;
    --m_signInsBeingAccepted;

    // Only now that the new session is in place may another account's cached data go: a failed save leaves
    // the previous account whole.
    const std::optional<QString> lastAccount = CacheMeta::lastAccountId(*m_cache);
    if (lastAccount && *lastAccount != response.user.id)
        m_cache->removeAll(*lastAccount);
    recordSignIn(response.signInMethod, provider, email);
    CacheMeta::setLastAccountId(response.user.id, *m_cache);
    setKeyringNotice(persistence == SessionPersistence::thisRunOnly ? keyringUnavailableNotice() : QString());
    const Account account{response.user.id, response.workspace.id};
    changeState(AuthState::signedIn(account));
    notifySignedIn(account);
    Q_EMIT signInSettled();
}

// ----------------------------------------------------------------------------------------------------
// Ending a session

void AuthModel::sessionExpired()
{
    if (m_state.kind() == AuthState::Kind::sessionExpired)
        return;
    clearStoredSession();
    changeState(AuthState::sessionExpired());
    setInfoMessage({});
    setErrorMessage({});
    setKeyringNotice({});
    notifySignedOut();
}

void AuthModel::wipeLocalData()
{
    clearStoredSession();
    m_cache->removeEverything();
    changeState(AuthState::signedOut());
    setErrorMessage({});
    setInfoMessage({});
    setKeyringNotice({});
    notifySignedOut();
}

void AuthModel::clearStoredSession()
{
    // Runs on by itself, past the model if need be; the store forgets the session at once, the keyring follows.
    runDetached(clearIgnoringErrors(m_sessionStore));
}

QCoro::Task<> AuthModel::awaitSignOut(bool forgetDevice)
{
    const CancelToken cancel = m_tasks.token();
    if (m_state.kind() == AuthState::Kind::signedIn) {
        const auto api = m_api;
        const auto before = beforeSignOut; // kept here: a coroutine lambda needs its object while it runs
        if (before) {
            co_await attempt(before(), cancel);
            if (cancel.isCancelled())
                co_return;
        }
        const std::optional<QString> id = installationId ? installationId() : std::nullopt;
        // The local sign-out goes ahead whatever the service said.
        co_await attempt(api->logout(id, cancel), cancel);
        if (cancel.isCancelled())
            co_return;
    }

    wipeLocalData();
    if (forgetDevice)
        storeHint(std::nullopt);
    else if (m_hint)
        storeHint(m_hint->masked());
}

QCoro::Task<bool> AuthModel::awaitDeleteAccount()
{
    const CancelToken cancel = m_tasks.token();
    const auto api = m_api;
    setIsWorking(true);

    const Outcome<void> deletion = co_await attempt(api->deleteAccount(cancel), cancel);
    if (cancel.isCancelled())
        co_return bool(deletion);

    if (deletion) {
        // The device is unregistered only once the account is really gone; a failed deletion keeps it
        // receiving the account's notifications.
        if (onAccountDeleted)
            onAccountDeleted();
        wipeLocalData();
        storeHint(std::nullopt);
        setIsWorking(false);
        co_return true;
    }

    if (rejectsSession(deletion.failure()))
        sessionExpired();
    if (const Failure *failure = deletion.failure())
        setErrorMessage(failureSentence(*failure));
    setIsWorking(false);
    co_return false;
}

// ----------------------------------------------------------------------------------------------------
// Hint

void AuthModel::clearHint()
{
    storeHint(std::nullopt);
}

void AuthModel::clearMessages()
{
    setErrorMessage({});
    setInfoMessage({});
}

void AuthModel::recordSignIn(const std::optional<SignInMethod> &method, const std::optional<QString> &provider,
                             const std::optional<QString> &email)
{
    const std::optional<QString> name = method ? std::optional(method->provider) : provider;
    if (!name || *name == u"dev"_s)
        return;

    SignInHint hint{*name, m_now(), std::nullopt, method ? std::optional(method->label) : std::nullopt};
    if (*name == u"email"_s) {
        const std::optional<QString> address =
            email ? std::optional(EmailMask::normalize(*email)) : (m_hint ? m_hint->email : std::nullopt);
        if (address) {
            hint.email = address;
            hint.maskedLabel = method ? method->label : EmailMask::mask(*address);
        }
    }
    storeHint(hint);
}

void AuthModel::refreshHint(const QList<SignInMethod> &methods)
{
    const SignInMethod *latest = nullptr;
    for (const SignInMethod &method : methods) {
        if (method.lastUsedAt && (!latest || *method.lastUsedAt > *latest->lastUsedAt))
            latest = &method; // a later one with the same date does not replace the first
    }
    if (!latest)
        return;

    SignInHint candidate{latest->provider, *latest->lastUsedAt, std::nullopt, latest->label};
    if (latest->provider == u"email"_s && m_hint && m_hint->email && EmailMask::mask(*m_hint->email) == latest->label)
        candidate.email = m_hint->email;
    if (m_hint == candidate)
        return;
    storeHint(candidate);
}

void AuthModel::reconcileHintWithLocalData()
{
    if (m_hint && m_hint->email && m_cache->isEmpty())
        storeHint(m_hint->masked());
}

// ----------------------------------------------------------------------------------------------------
// Hooks and properties

void AuthModel::notifySignedIn(const Account &account)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, account, generation] {
            if (generation != m_generation)
                return; // the session changed again before this ran
            if (onSignedIn)
                onSignedIn(account);
        },
        Qt::QueuedConnection);
}

void AuthModel::notifySignedOut()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onSignedOut)
                onSignedOut();
        },
        Qt::QueuedConnection);
}

void AuthModel::changeState(const AuthState &state)
{
    ++m_generation;
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AuthModel::setIsWorking(bool value)
{
    if (m_isWorking == value)
        return;
    m_isWorking = value;
    Q_EMIT isWorkingChanged();
}

void AuthModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void AuthModel::setInfoMessage(const QString &text)
{
    if (m_infoMessage == text)
        return;
    m_infoMessage = text;
    Q_EMIT infoMessageChanged();
}

void AuthModel::setKeyringNotice(const QString &text)
{
    if (m_keyringNotice == text)
        return;
    m_keyringNotice = text;
    Q_EMIT keyringNoticeChanged();
}

void AuthModel::setHint(const std::optional<SignInHint> &hint)
{
    if (m_hint == hint)
        return;
    m_hint = hint;
    Q_EMIT hintChanged();
}

void AuthModel::storeHint(const std::optional<SignInHint> &hint)
{
    setHint(hint);
    if (hint)
        m_hintStore->save(*hint);
    else
        m_hintStore->clear();
}

} // namespace kov

#include "moc_authmodel.cpp"
