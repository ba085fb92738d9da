#include "account/authmodel.h"
#include "account/nonce.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "networking/apierror.h"
#include "networking/signinmessages.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "testmain.h"

#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

namespace tst_authmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::runTask;

namespace {

using Text = std::optional<QString>;

const QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC); // the fake clock's start

// ---- records -----------------------------------------------------------------------------------------

StoredSession storedSession(const QString &userId)
{
    return {u"tok-"_s + userId, userId, u"wsp-"_s + userId};
}

AuthResponse response(const QString &userId, std::optional<SignInMethod> method = std::nullopt)
{
    AuthResponse out;
    out.sessionToken = u"tok-"_s + userId;
    out.user = {userId, start};
    out.workspace = {u"wsp-"_s + userId, userId, start};
    out.signInMethod = std::move(method);
    return out;
}

SignInMethod method(const QString &provider, const QString &label, std::optional<QDateTime> lastUsedAt = {})
{
    return {u"m-"_s + provider, provider, label, start.addDays(-10), lastUsedAt};
}

MeResponse me(const QString &userId, const QString &workspaceId, QList<SignInMethod> methods = {})
{
    return {{userId, start}, {workspaceId, userId, start}, std::move(methods)};
}

APIError unauthorized(std::optional<QString> reason = std::nullopt)
{
    return APIError::server(APIErrorCode::unauthorized, u"Unauthorized"_s, std::nullopt, std::nullopt, 401,
                            std::move(reason));
}

APIError serverError(APIErrorCode code, int status)
{
    return APIError::server(code, u"Something failed"_s, std::nullopt, std::nullopt, status, std::nullopt);
}

APIError offline()
{
    return APIError::network(u"The Internet connection appears to be offline."_s);
}

QString stateText(const AuthState &state)
{
    switch (state.kind()) {
    case AuthState::Kind::signedIn:
        return u"signedIn(%1, %2)"_s.arg(state.account()->userId, state.account()->workspaceId);
    case AuthState::Kind::restoring: return u"restoring"_s;
    case AuthState::Kind::signedOut: return u"signedOut"_s;
    case AuthState::Kind::sessionExpired: return u"sessionExpired"_s;
    }
    return {};
}

} // namespace

// ---- controllable fakes ------------------------------------------------------------------------------

// Holds a fake operation until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }
    bool isOpen() const { return m_open; }
Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

namespace {

QCoro::Task<> passThrough(Gate *gate)
{
    if (gate && !gate->isOpen())
        co_await qCoro(gate, &Gate::opened);
}

class TestKovAPI : public kov::test::FakeAccountAPI
{
public:
    Gate *meGate = nullptr;
    Gate *exchangeGate = nullptr;

    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override
    {
        co_await passThrough(meGate);
        co_return co_await FakeAccountAPI::me(cancel);
    }
    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken cancel = {}) override
    {
        co_await passThrough(exchangeGate);
        co_return co_await FakeAccountAPI::exchange(provider, identityToken, nonce, cancel);
    }
};

class TestSessionStore : public InMemorySessionStore
{
public:
    using InMemorySessionStore::InMemorySessionStore;

    bool loadFails = false;
    std::optional<SessionStoreError> saveError;
    SessionPersistence persistence = SessionPersistence::remembered;
    Gate *saveGate = nullptr;
    std::function<void()> onSave; // sees the world as it is when the save is asked for

    QCoro::Task<std::optional<StoredSession>> load() override
    {
        if (loadFails)
            throw SessionStoreError(7, u"no keyring"_s);
        co_return co_await InMemorySessionStore::load();
    }
    QCoro::Task<SessionPersistence> save(StoredSession session) override
    {
        if (onSave)
            onSave();
        co_await passThrough(saveGate);
        if (saveError)
            throw *saveError;
        co_await InMemorySessionStore::save(std::move(session));
        co_return persistence;
    }
    // What is stored, whatever load() is set to do.
    Text storedUser()
    {
        const auto stored = runTask(InMemorySessionStore::load());
        return stored ? Text(stored->userId) : Text();
    }
};

class CountingHintStore : public InMemorySignInHintStore
{
public:
    using InMemorySignInHintStore::InMemorySignInHintStore;
    int writes = 0;
    void save(const SignInHint &hint) override
    {
        ++writes;
        InMemorySignInHintStore::save(hint);
    }
    void clear() override
    {
        ++writes;
        InMemorySignInHintStore::clear();
    }
};

// A cache in which each of `accounts` holds something, with `lastAccount` recorded.
std::shared_ptr<InMemoryCacheStore> cacheHolding(const QSet<QString> &accounts, const Text &lastAccount)
{
    auto store = std::make_shared<InMemoryCacheStore>();
    for (const QString &account : accounts)
        AccountCache(account, store).saveKovs({});
    if (lastAccount)
        CacheMeta::setLastAccountId(*lastAccount, *store);
    return store;
}

// The model over fakes, with its two hooks logged as "in:<user>" and "out".
struct Harness
{
    explicit Harness(std::optional<StoredSession> stored = std::nullopt, QSet<QString> cached = {},
                     Text lastAccount = std::nullopt, std::optional<SignInHint> hint = std::nullopt)
        : sessions(std::make_shared<TestSessionStore>(std::move(stored)))
        , cache(cacheHolding(cached, lastAccount))
        , hints(std::make_shared<CountingHintStore>(std::move(hint)))
        , model(std::make_unique<AuthModel>(api, sessions, cache, hints, clock.nowFunction()))
    {
        model->onSignedIn = [this](const Account &account) { hooks << u"in:"_s + account.userId; };
        model->onSignedOut = [this] { hooks << u"out"_s; };
    }
    Harness(const Harness &) = delete;

    // The hooks called since the last look, once the queued ones have run.
    QStringList takeHooks()
    {
        drainEventLoop();
        return std::exchange(hooks, {});
    }
    QStringList cachedAccounts() const
    {
        QStringList out = cache->accountsWithData();
        out.removeAll(u"_meta"_s);
        return out;
    }
    QStringList operations() const
    {
        QStringList out;
        for (const auto &call : api->calls())
            out << call.operation;
        return out;
    }

    kov::test::FakeClock clock;
    std::shared_ptr<TestKovAPI> api = std::make_shared<TestKovAPI>();
    std::shared_ptr<TestSessionStore> sessions;
    std::shared_ptr<InMemoryCacheStore> cache;
    std::shared_ptr<CountingHintStore> hints;
    std::unique_ptr<AuthModel> model;
    QStringList hooks;
};

enum class Event {
    acceptOther,        // a sign-in of user "b"
    acceptSame,         // a sign-in of user "a" again
    expire,             // sessionExpired()
    signOut,            // signOut(forgetDevice: false)
    deleteSucceeds,     // deleteAccount(), the service agrees
    deleteOffline,      // deleteAccount(), no connection
    deleteUnauthorized, // deleteAccount(), the service rejects the session
};

} // namespace

class TestAuthModel : public QObject
{
    Q_OBJECT

    // A harness whose model is in `kind`, with user "a" the last account and cached; hooks and calls so far
    // are forgotten.
    static std::unique_ptr<Harness> harnessIn(AuthState::Kind kind)
    {
        const bool stored = kind == AuthState::Kind::restoring || kind == AuthState::Kind::signedIn ||
                            kind == AuthState::Kind::sessionExpired;
        auto h = std::make_unique<Harness>(stored ? std::optional(storedSession(u"a"_s)) : std::nullopt,
                                           QSet<QString>{u"a"_s}, u"a"_s);
        switch (kind) {
        case AuthState::Kind::restoring: break;
        case AuthState::Kind::signedOut: runTask(h->model->awaitRestore()); break;
        case AuthState::Kind::signedIn:
            h->api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
            runTask(h->model->awaitRestore());
            break;
        case AuthState::Kind::sessionExpired:
            h->api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
            runTask(h->model->awaitRestore());
            h->model->sessionExpired();
            break;
        }
        if (h->model->state().kind() != kind)
            qFatal("could not set up the starting state");
        h->takeHooks();
        h->api->clearCalls();
        return h;
    }

private slots:
    // ---- the state machine ---------------------------------------------------------------------------

    void transitions_data()
    {
        QTest::addColumn<AuthState::Kind>("from");
        QTest::addColumn<Event>("event");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("hooks");
        QTest::addColumn<Text>("storedUser");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("cached");

        using K = AuthState::Kind;
        const QString inA = u"signedIn(a, wsp-a)"_s;
        const QString inB = u"signedIn(b, wsp-b)"_s;
        const QStringList none;
        const QStringList out{u"out"_s};
        const QStringList a{u"a"_s};
        const QStringList del{u"deleteAccount"_s};

        QTest::newRow("signed in, other user signs in")
            << K::signedIn << Event::acceptOther << inB << QStringList{u"in:b"_s} << Text(u"b"_s) << none << none;
        QTest::newRow("signed in, same user signs in")
            << K::signedIn << Event::acceptSame << inA << QStringList{u"in:a"_s} << Text(u"a"_s) << none << a;
        QTest::newRow("signed in, expiry")
            << K::signedIn << Event::expire << u"sessionExpired"_s << out << Text() << none << a;
        QTest::newRow("signed in, sign-out")
            << K::signedIn << Event::signOut << u"signedOut"_s << out << Text() << QStringList{u"logout"_s} << none;
        QTest::newRow("signed in, deleted")
            << K::signedIn << Event::deleteSucceeds << u"signedOut"_s << out << Text() << del << none;
        QTest::newRow("signed in, deletion offline")
            << K::signedIn << Event::deleteOffline << inA << none << Text(u"a"_s) << del << a;
        QTest::newRow("signed in, deletion rejected")
            << K::signedIn << Event::deleteUnauthorized << u"sessionExpired"_s << out << Text() << del << a;

        QTest::newRow("restoring, sign-in")
            << K::restoring << Event::acceptOther << inB << QStringList{u"in:b"_s} << Text(u"b"_s) << none << none;
        QTest::newRow("restoring, expiry")
            << K::restoring << Event::expire << u"sessionExpired"_s << out << Text() << none << a;
        QTest::newRow("restoring, sign-out (no server call)")
            << K::restoring << Event::signOut << u"signedOut"_s << out << Text() << none << none;
        QTest::newRow("restoring, deleted")
            << K::restoring << Event::deleteSucceeds << u"signedOut"_s << out << Text() << del << none;
        QTest::newRow("restoring, deletion offline")
            << K::restoring << Event::deleteOffline << u"restoring"_s << none << Text(u"a"_s) << del << a;

        QTest::newRow("signed out, sign-in")
            << K::signedOut << Event::acceptOther << inB << QStringList{u"in:b"_s} << Text(u"b"_s) << none << none;
        QTest::newRow("signed out, expiry")
            << K::signedOut << Event::expire << u"sessionExpired"_s << out << Text() << none << a;
        QTest::newRow("signed out, sign-out (no server call)")
            << K::signedOut << Event::signOut << u"signedOut"_s << out << Text() << none << none;

        QTest::newRow("expired, same user signs in keeps the cache")
            << K::sessionExpired << Event::acceptSame << inA << QStringList{u"in:a"_s} << Text(u"a"_s) << none << a;
        QTest::newRow("expired, expiry again")
            << K::sessionExpired << Event::expire << u"sessionExpired"_s << none << Text() << none << a;
        QTest::newRow("expired, sign-out")
            << K::sessionExpired << Event::signOut << u"signedOut"_s << out << Text() << none << none;
        QTest::newRow("expired, deletion rejected")
            << K::sessionExpired << Event::deleteUnauthorized << u"sessionExpired"_s << none << Text() << del << a;
    }
    void transitions()
    {
        QFETCH(AuthState::Kind, from);
        QFETCH(Event, event);
        auto h = harnessIn(from);

        switch (event) {
        case Event::acceptOther: runTask(h->model->awaitAccept(response(u"b"_s), u"invite"_s, std::nullopt)); break;
        case Event::acceptSame: runTask(h->model->awaitAccept(response(u"a"_s), u"invite"_s, std::nullopt)); break;
        case Event::expire: h->model->sessionExpired(); break;
        case Event::signOut: runTask(h->model->awaitSignOut(false)); break;
        case Event::deleteSucceeds: QVERIFY(runTask(h->model->awaitDeleteAccount())); break;
        case Event::deleteOffline:
            h->api->fail(u"deleteAccount"_s, offline());
            QVERIFY(!runTask(h->model->awaitDeleteAccount()));
            break;
        case Event::deleteUnauthorized:
            h->api->fail(u"deleteAccount"_s, unauthorized(u"invalid_token"_s));
            QVERIFY(!runTask(h->model->awaitDeleteAccount()));
            break;
        }

        QTEST(stateText(h->model->state()), "to");
        QTEST(h->takeHooks(), "hooks");
        QTEST(h->sessions->storedUser(), "storedUser");
        QTEST(h->operations(), "calls");
        QTEST(h->cachedAccounts(), "cached");
        QVERIFY(!h->model->isWorking());
    }

    void launch_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<std::optional<APIError>>("meError"); // nothing: me() answers for "a" in "wsp-new"
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("hooks");
        QTest::addColumn<Text>("storedUser");
        QTest::addColumn<Text>("lastAccount");

        using E = std::optional<APIError>;
        const QStringList inA{u"in:a"_s};
        const QStringList out{u"out"_s};
        QTest::newRow("no session") << false << false << E() << u"signedOut"_s << QStringList() << Text() << Text();
        QTest::newRow("unreadable store")
            << true << true << E() << u"signedOut"_s << QStringList() << Text(u"a"_s) << Text();
        QTest::newRow("confirmed: the answer's ids")
            << true << false << E() << u"signedIn(a, wsp-new)"_s << inA << Text(u"a"_s) << Text(u"a"_s);
        QTest::newRow("offline: the stored ids")
            << true << false << E(offline()) << u"signedIn(a, wsp-a)"_s << inA << Text(u"a"_s) << Text(u"a"_s);
        QTest::newRow("server failure") << true << false << E(serverError(APIErrorCode::internal, 500))
                                        << u"signedIn(a, wsp-a)"_s << inA << Text(u"a"_s) << Text(u"a"_s);
        QTest::newRow("forbidden") << true << false << E(serverError(APIErrorCode::forbidden, 403))
                                   << u"signedIn(a, wsp-a)"_s << inA << Text(u"a"_s) << Text(u"a"_s);
        QTest::newRow("unreadable answer") << true << false << E(APIError::decoding(u"bad"_s))
                                           << u"signedIn(a, wsp-a)"_s << inA << Text(u"a"_s) << Text(u"a"_s);
        QTest::newRow("unauthorized") << true << false << E(unauthorized()) << u"sessionExpired"_s << out << Text()
                                      << Text();
        // The token is dead whatever reason comes with the refusal.
        QTest::newRow("unauthorized, invalid_token")
            << true << false << E(unauthorized(u"invalid_token"_s)) << u"sessionExpired"_s << out << Text() << Text();
        QTest::newRow("unauthorized, another sign-in reason")
            << true << false << E(unauthorized(u"flow_expired"_s)) << u"sessionExpired"_s << out << Text() << Text();
    }
    void launch()
    {
        QFETCH(bool, stored);
        QFETCH(bool, storeFails);
        QFETCH(std::optional<APIError>, meError);
        Harness h(stored ? std::optional(storedSession(u"a"_s)) : std::nullopt, {u"a"_s});
        h.sessions->loadFails = storeFails;
        if (meError)
            h.api->fail(u"me"_s, *meError);
        else
            h.api->answer(u"me"_s, me(u"a"_s, u"wsp-new"_s));
        QSignalSpy stateChanges(h.model.get(), &AuthModel::stateChanged);

        runTask(h.model->awaitRestore());

        QTEST(stateText(h.model->state()), "to");
        QCOMPARE(stateChanges.count(), 1);
        QTEST(h.takeHooks(), "hooks");
        QTEST(h.sessions->storedUser(), "storedUser");
        QTEST(CacheMeta::lastAccountId(*h.cache), "lastAccount");
        QCOMPARE(h.cachedAccounts(), QStringList{u"a"_s}); // the launch never removes cached data
    }

    void hooksRunLaterAndOnlyForTheCurrentSession()
    {
        Harness h(storedSession(u"a"_s));
        h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
        runTask(h.model->awaitRestore());
        QCOMPARE(h.hooks, QStringList());
        h.model->sessionExpired();
        QCOMPARE(h.hooks, QStringList());
        // The session ended before its onSignedIn could run: the account's models are never built.
        QCOMPARE(h.takeHooks(), QStringList{u"out"_s});
    }

    // ---- a launch check never overrides a newer session ----------------------------------------------

    void launchCheckYieldsToCompletedSignIn_data()
    {
        QTest::addColumn<std::optional<APIError>>("meError");
        using E = std::optional<APIError>;
        QTest::newRow("confirmed") << E();
        QTest::newRow("offline") << E(offline());
        QTest::newRow("unauthorized") << E(unauthorized());
    }
    void launchCheckYieldsToCompletedSignIn()
    {
        QFETCH(std::optional<APIError>, meError);
        Harness h(storedSession(u"a"_s), {u"a"_s}, u"a"_s);
        Gate meGate;
        h.api->meGate = &meGate;
        if (meError)
            h.api->fail(u"me"_s, *meError);
        else
            h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s, {method(u"google"_s, u"A"_s, start)}));

        auto launch = h.model->awaitRestore();
        runTask(h.model->awaitAccept(response(u"b"_s), u"invite"_s, std::nullopt));
        meGate.open();
        runTask(std::move(launch));

        QCOMPARE(stateText(h.model->state()), u"signedIn(b, wsp-b)"_s);
        QCOMPARE(h.takeHooks(), QStringList{u"in:b"_s});
        QCOMPARE(h.sessions->storedUser(), Text(u"b"_s));
        QCOMPARE(CacheMeta::lastAccountId(*h.cache), Text(u"b"_s));
        QCOMPARE(h.model->hint()->method, u"invite"_s);
    }

    void launchCheckWaitsForSignInInFlight_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("hooks");
        QTest::newRow("the sign-in completes") << false << u"signedIn(b, wsp-b)"_s << QStringList{u"in:b"_s};
        QTest::newRow("the sign-in fails") << true << u"signedIn(a, wsp-a)"_s << QStringList{u"in:a"_s};
    }
    void launchCheckWaitsForSignInInFlight()
    {
        QFETCH(bool, saveFails);
        Harness h(storedSession(u"a"_s), {u"a"_s}, u"a"_s);
        Gate meGate;
        Gate saveGate;
        h.api->meGate = &meGate;
        h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
        h.sessions->saveGate = &saveGate;
        if (saveFails)
            h.sessions->saveError = SessionStoreError(7);

        auto launch = h.model->awaitRestore();
        auto signIn = h.model->awaitAccept(response(u"b"_s), u"invite"_s, std::nullopt);
        meGate.open();
        QCOMPARE(h.model->state().kind(), AuthState::Kind::restoring); // waits for the sign-in to settle
        saveGate.open();
        QCOMPARE(bool(kov::test::errorOf<SessionStoreError>(std::move(signIn))), saveFails);
        runTask(std::move(launch));

        QTEST(stateText(h.model->state()), "to");
        QTEST(h.takeHooks(), "hooks");
    }

    void modelGoneWhileLaunchCheckWaits()
    {
        Harness h(storedSession(u"a"_s));
        Gate meGate;
        h.api->meGate = &meGate;
        h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
        auto launch = h.model->awaitRestore();
        h.model.reset();
        meGate.open();
        runTask(std::move(launch));
        QCOMPARE(h.takeHooks(), QStringList());
    }

    // ---- accepting a sign-in -------------------------------------------------------------------------

    void previousAccountCacheGoesOnlyAfterSave_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QStringList>("cached");
        QTest::addColumn<QString>("to");
        QTest::newRow("other user") << u"b"_s << false << QStringList{u"c"_s} << u"signedIn(b, wsp-b)"_s;
        QTest::newRow("same user") << u"a"_s << false << QStringList{u"a"_s, u"c"_s} << u"signedIn(a, wsp-a)"_s;
        QTest::newRow("other user, save fails") << u"b"_s << true << QStringList{u"a"_s, u"c"_s} << u"restoring"_s;
    }
    void previousAccountCacheGoesOnlyAfterSave()
    {
        QFETCH(QString, user);
        QFETCH(bool, saveFails);
        Harness h(std::nullopt, {u"a"_s, u"c"_s}, u"a"_s);
        QStringList cachedWhenSaving;
        h.sessions->onSave = [&] { cachedWhenSaving = h.cachedAccounts(); };
        if (saveFails)
            h.sessions->saveError = SessionStoreError(7);

        const auto error = kov::test::errorOf<SessionStoreError>(h.model->awaitAccept(response(user), u"invite"_s, {}));

        QCOMPARE(bool(error), saveFails);
        QCOMPARE(cachedWhenSaving, (QStringList{u"a"_s, u"c"_s}));
        QTEST(h.cachedAccounts(), "cached");
        QTEST(stateText(h.model->state()), "to");
        QCOMPARE(CacheMeta::lastAccountId(*h.cache), saveFails ? Text(u"a"_s) : Text(user));
        QCOMPARE(h.hints->writes, saveFails ? 0 : 1);
    }

    void keyringNotice_data()
    {
        QTest::addColumn<SessionPersistence>("persistence");
        QTest::addColumn<QString>("notice");
        QTest::newRow("remembered") << SessionPersistence::remembered << QString();
        QTest::newRow("this run only") << SessionPersistence::thisRunOnly << AuthModel::keyringUnavailableNotice();
    }
    void keyringNotice()
    {
        QFETCH(SessionPersistence, persistence);
        QFETCH(QString, notice);
        Harness h;
        h.sessions->persistence = persistence;
        QSignalSpy changes(h.model.get(), &AuthModel::keyringNoticeChanged);

        runTask(h.model->awaitAccept(response(u"a"_s), u"google"_s, std::nullopt));
        QCOMPARE(h.model->keyringNotice(), notice);
        QCOMPARE(h.model->state().kind(), AuthState::Kind::signedIn); // signed in all the same
        runTask(h.model->awaitSignOut(false));
        QCOMPARE(h.model->keyringNotice(), QString());
        QCOMPARE(changes.count(), notice.isEmpty() ? 0 : 2);
    }

    void signInExchangesTheToken()
    {
        Harness h;
        h.api->answer(u"exchange"_s, response(u"a"_s, method(u"google"_s, u"jane@gmail.com"_s)));
        QSignalSpy working(h.model.get(), &AuthModel::isWorkingChanged);

        runTask(h.model->awaitSignIn(u"google"_s, u"id-token"_s, u"raw-nonce"_s));

        const auto calls = h.api->callsOf(u"exchange"_s);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].arguments.value(u"provider"_s).toString(), u"google"_s);
        QCOMPARE(calls[0].arguments.value(u"identityToken"_s).toString(), u"id-token"_s);
        QCOMPARE(calls[0].arguments.value(u"nonce"_s).toString(), u"raw-nonce"_s);
        QCOMPARE(stateText(h.model->state()), u"signedIn(a, wsp-a)"_s);
        QCOMPARE(h.sessions->storedUser(), Text(u"a"_s));
        QCOMPARE(working.count(), 2);
        QVERIFY(!h.model->isWorking());
        QCOMPARE(h.takeHooks(), QStringList{u"in:a"_s});
    }

    void signInFailure_data()
    {
        QTest::addColumn<std::optional<APIError>>("exchangeError");
        QTest::addColumn<QString>("message");
        using E = std::optional<APIError>;
        QTest::newRow("offline") << E(offline()) << SignInMessages::offline();
        QTest::newRow("refused token") << E(unauthorized(u"invalid_token"_s))
                                       << signInFailureMessage(SignInFailureReason::invalidToken);
        QTest::newRow("session not saved") << E() << userMessage(SessionStoreError(7));
    }
    void signInFailure()
    {
        QFETCH(std::optional<APIError>, exchangeError);
        Harness h;
        if (exchangeError)
            h.api->fail(u"exchange"_s, *exchangeError);
        else
            h.api->answer(u"exchange"_s, response(u"a"_s));
        h.sessions->saveError = SessionStoreError(7);

        runTask(h.model->awaitSignIn(u"google"_s, u"id-token"_s));

        QTEST(h.model->errorMessage(), "message");
        QCOMPARE(h.model->state().kind(), AuthState::Kind::restoring);
        QVERIFY(!h.model->isWorking());
        QCOMPARE(h.takeHooks(), QStringList());
    }

    void secondSignInWhileWorkingDoesNothing()
    {
        Harness h;
        Gate exchangeGate;
        h.api->exchangeGate = &exchangeGate;
        h.api->answer(u"exchange"_s, response(u"a"_s));
        auto first = h.model->awaitSignIn(u"google"_s, u"one"_s);
        QVERIFY(h.model->isWorking());

        QSignalSpy working(h.model.get(), &AuthModel::isWorkingChanged);
        QSignalSpy errors(h.model.get(), &AuthModel::errorMessageChanged);
        runTask(h.model->awaitSignIn(u"google"_s, u"two"_s));
        QCOMPARE(working.count(), 0);
        QCOMPARE(errors.count(), 0);

        exchangeGate.open();
        runTask(std::move(first));
        QCOMPARE(h.api->callCount(u"exchange"_s), 1);
        QCOMPARE(h.api->callsOf(u"exchange"_s)[0].arguments.value(u"identityToken"_s).toString(), u"one"_s);
    }

    // ---- signing out and deleting --------------------------------------------------------------------

    void signOutHint_data()
    {
        QTest::addColumn<bool>("forgetDevice");
        QTest::addColumn<std::optional<SignInHint>>("hint");
        QTest::newRow("masked") << false
                                << std::optional(SignInHint{u"email"_s, start, std::nullopt, u"j•••@example.com"_s});
        QTest::newRow("forgotten") << true << std::optional<SignInHint>();
    }
    void signOutHint()
    {
        QFETCH(bool, forgetDevice);
        Harness h(storedSession(u"a"_s), {u"a"_s}, u"a"_s,
                  SignInHint{u"email"_s, start, u"jane@example.com"_s, u"Jane"_s});
        h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
        runTask(h.model->awaitRestore());
        int beforeSignOutRuns = 0;
        h.model->beforeSignOut = [&]() -> QCoro::Task<> {
            ++beforeSignOutRuns;
            co_return;
        };
        h.model->installationId = [] { return Text(u"inst-1"_s); };

        runTask(h.model->awaitSignOut(forgetDevice));

        QTEST(h.model->hint(), "hint");
        QTEST(h.hints->load(), "hint");
        QCOMPARE(beforeSignOutRuns, 1);
        const auto logout = h.api->callsOf(u"logout"_s);
        QCOMPARE(logout.size(), 1);
        QCOMPARE(logout[0].arguments.value(u"installationId"_s).toString(), u"inst-1"_s);
    }

    void signOutWhileSignedOut()
    {
        Harness h(std::nullopt, {u"a"_s}, u"a"_s, SignInHint{u"email"_s, start, u"jane@example.com"_s, u"Jane"_s});
        runTask(h.model->awaitRestore()); // cache present: the hint keeps its address
        QCOMPARE(h.model->hint()->email, Text(u"jane@example.com"_s));
        bool hookRan = false;
        h.model->beforeSignOut = [&]() -> QCoro::Task<> {
            hookRan = true;
            co_return;
        };
        h.takeHooks();

        runTask(h.model->awaitSignOut(false));

        QVERIFY(!hookRan);
        QCOMPARE(h.api->calls().size(), 0);
        QCOMPARE(h.takeHooks(), QStringList{u"out"_s});
        QVERIFY(h.cache->isEmpty());
        QCOMPARE(h.model->hint(), (SignInHint{u"email"_s, start, std::nullopt, u"j•••@example.com"_s}));
    }

    void deletionUnregistersOnlyOnceDone_data()
    {
        QTest::addColumn<std::optional<APIError>>("error");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        using E = std::optional<APIError>;
        QTest::newRow("deleted") << E() << true << QString();
        QTest::newRow("offline") << E(offline()) << false << offline().userMessage();
        QTest::newRow("server failure") << E(serverError(APIErrorCode::internal, 500)) << false
                                        << serverError(APIErrorCode::internal, 500).userMessage();
    }
    void deletionUnregistersOnlyOnceDone()
    {
        QFETCH(std::optional<APIError>, error);
        Harness h(storedSession(u"a"_s), {u"a"_s}, u"a"_s, SignInHint{u"google"_s, start, std::nullopt, u"Jane"_s});
        h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s));
        runTask(h.model->awaitRestore());
        if (error)
            h.api->fail(u"deleteAccount"_s, *error);
        bool beforeSignOutRan = false;
        h.model->beforeSignOut = [&]() -> QCoro::Task<> {
            beforeSignOutRan = true;
            co_return;
        };
        QList<qsizetype> deletionsSeenByHook;
        h.model->onAccountDeleted = [&] { deletionsSeenByHook << h.api->callCount(u"deleteAccount"_s); };

        QTEST(runTask(h.model->awaitDeleteAccount()), "deleted");

        QFETCH(bool, deleted);
        QCOMPARE(deletionsSeenByHook, deleted ? QList<qsizetype>{1} : QList<qsizetype>{});
        QVERIFY(!beforeSignOutRan);
        QTEST(h.model->errorMessage(), "message");
        QCOMPARE(h.model->hint().has_value(), !deleted);
        QCOMPARE(h.model->state().kind(), deleted ? AuthState::Kind::signedOut : AuthState::Kind::signedIn);
        QVERIFY(!h.model->isWorking());
    }

    // ---- the sign-in hint ----------------------------------------------------------------------------

    void launchWithoutSessionMasksHintWhenNothingIsCached_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<Text>("email");
        QTest::addColumn<Text>("label");
        QTest::newRow("empty cache") << false << Text() << Text(u"j•••@example.com"_s);
        QTest::newRow("cached data") << true << Text(u"jane@example.com"_s) << Text(u"Jane"_s);
    }
    void launchWithoutSessionMasksHintWhenNothingIsCached()
    {
        QFETCH(bool, cached);
        Harness h(std::nullopt, cached ? QSet<QString>{u"a"_s} : QSet<QString>{}, std::nullopt,
                  SignInHint{u"email"_s, start, u"jane@example.com"_s, u"Jane"_s});
        runTask(h.model->awaitRestore());
        QCOMPARE(h.model->state().kind(), AuthState::Kind::signedOut);
        QTEST(h.model->hint()->email, "email");
        QTEST(h.model->hint()->maskedLabel, "label");
        QCOMPARE(h.hints->load(), h.model->hint());
    }

    void signInRecordsHint_data()
    {
        QTest::addColumn<std::optional<SignInMethod>>("method");
        QTest::addColumn<Text>("provider");
        QTest::addColumn<Text>("email");
        QTest::addColumn<std::optional<SignInHint>>("hint");

        using M = std::optional<SignInMethod>;
        using H = std::optional<SignInHint>;
        const QDateTime now = start;
        const H previous = SignInHint{u"email"_s, start.addDays(-1), u"old@example.com"_s, u"o•••@example.com"_s};
        QTest::newRow("email with the service's label")
            << M(method(u"email"_s, u"Jane's address"_s)) << Text(u"email"_s) << Text(u"  Jane@Example.COM\n"_s)
            << H(SignInHint{u"email"_s, now, u"jane@example.com"_s, u"Jane's address"_s});
        QTest::newRow("email without a method")
            << M() << Text(u"email"_s) << Text(u" Jane@Example.com "_s)
            << H(SignInHint{u"email"_s, now, u"jane@example.com"_s, u"j•••@example.com"_s});
        QTest::newRow("email, address from the hint")
            << M() << Text(u"email"_s) << Text()
            << H(SignInHint{u"email"_s, now, u"old@example.com"_s, u"o•••@example.com"_s});
        QTest::newRow("google") << M(method(u"google"_s, u"Jane Doe"_s)) << Text(u"google"_s) << Text()
                                << H(SignInHint{u"google"_s, now, std::nullopt, u"Jane Doe"_s});
        QTest::newRow("method named by the answer")
            << M(method(u"apple"_s, u"Apple ID"_s)) << Text(u"invite"_s) << Text()
            << H(SignInHint{u"apple"_s, now, std::nullopt, u"Apple ID"_s});
        QTest::newRow("invite without a method")
            << M() << Text(u"invite"_s) << Text() << H(SignInHint{u"invite"_s, now, std::nullopt, std::nullopt});
        QTest::newRow("dev leaves the hint")
            << M(method(u"dev"_s, u"Dev"_s)) << Text(u"google"_s) << Text() << previous;
        QTest::newRow("no name leaves the hint") << M() << Text() << Text() << previous;
    }
    void signInRecordsHint()
    {
        QFETCH(std::optional<SignInMethod>, method);
        QFETCH(Text, provider);
        QFETCH(Text, email);
        Harness h(std::nullopt, {}, std::nullopt,
                  SignInHint{u"email"_s, start.addDays(-1), u"old@example.com"_s, u"o•••@example.com"_s});
        runTask(h.model->awaitAccept(response(u"a"_s, method), provider, email));
        QTEST(h.model->hint(), "hint");
        QTEST(h.hints->load(), "hint");
    }

    void confirmedLaunchRefreshesHint_data()
    {
        QTest::addColumn<QList<SignInMethod>>("methods");
        QTest::addColumn<std::optional<SignInHint>>("hint");
        QTest::addColumn<int>("writes");

        using H = std::optional<SignInHint>;
        const QDateTime later = start.addSecs(60);
        const H current = SignInHint{u"email"_s, start, u"jane@example.com"_s, u"j•••@example.com"_s};
        QTest::newRow("latest wins, first of equals")
            << QList<SignInMethod>{method(u"email"_s, u"x"_s, start), method(u"google"_s, u"G"_s, later),
                                   method(u"apple"_s, u"A"_s, later)}
            << H(SignInHint{u"google"_s, later, std::nullopt, u"G"_s}) << 1;
        QTest::newRow("never used") << QList<SignInMethod>{method(u"google"_s, u"G"_s)} << current << 0;
        QTest::newRow("same as now") << QList<SignInMethod>{method(u"email"_s, u"j•••@example.com"_s, start)} << current
                                     << 0;
        QTest::newRow("email keeps the address that masks to its label")
            << QList<SignInMethod>{method(u"email"_s, u"j•••@example.com"_s, later)}
            << H(SignInHint{u"email"_s, later, u"jane@example.com"_s, u"j•••@example.com"_s}) << 1;
        QTest::newRow("email of another address")
            << QList<SignInMethod>{method(u"email"_s, u"p•••@example.com"_s, later)}
            << H(SignInHint{u"email"_s, later, std::nullopt, u"p•••@example.com"_s}) << 1;
    }
    void confirmedLaunchRefreshesHint()
    {
        QFETCH(QList<SignInMethod>, methods);
        Harness h(storedSession(u"a"_s), {}, std::nullopt,
                  SignInHint{u"email"_s, start, u"jane@example.com"_s, u"j•••@example.com"_s});
        h.api->answer(u"me"_s, me(u"a"_s, u"wsp-a"_s, methods));
        QSignalSpy hintChanges(h.model.get(), &AuthModel::hintChanged);
        runTask(h.model->awaitRestore());
        QTEST(h.model->hint(), "hint");
        QTEST(h.hints->writes, "writes");
        QTEST(int(hintChanges.count()), "writes");
    }

    void clearHintAndMessages()
    {
        Harness h(std::nullopt, {}, std::nullopt, SignInHint{u"google"_s, start, std::nullopt, u"G"_s});
        h.api->fail(u"exchange"_s, offline());
        runTask(h.model->awaitSignIn(u"google"_s, u"t"_s));
        QVERIFY(!h.model->errorMessage().isEmpty());
        h.model->clearMessages();
        QCOMPARE(h.model->errorMessage(), QString());
        h.model->clearHint();
        QCOMPARE(h.model->hint(), std::optional<SignInHint>());
        QCOMPARE(h.hints->load(), std::optional<SignInHint>());
    }

    // ---- nonce ---------------------------------------------------------------------------------------

    void nonce()
    {
        const QString first = Nonce::random();
        QVERIFY(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(first).hasMatch());
        QVERIFY(first != Nonce::random());
        QCOMPARE(Nonce::sha256Hex(u"abc"_s), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
        QCOMPARE(Nonce::sha256Hex(u"é"_s), // UTF-8 bytes C3 A9
                 QString::fromLatin1(QCryptographicHash::hash("\xc3\xa9", QCryptographicHash::Sha256).toHex()));
    }
};

} // namespace tst_authmodel

KOVS_TEST_GUILESS_MAIN(tst_authmodel::TestAuthModel);
#include "tst_authmodel.moc"
