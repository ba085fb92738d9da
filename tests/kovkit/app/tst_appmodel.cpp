#include "app/appmodel.h"

#include "account/authmodel.h"
#include "account/signinmodel.h"
#include "app/instancechannel.h"
#include "networking/httptransport.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "fixtures.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::runTask;

namespace {

// No network below the sign-in models here: nothing they do in these tests sends.
class NoTransport : public HTTPTransport
{
public:
    QCoro::Task<HTTPResponse> send(HTTPRequest, CancelToken) override
    {
        throw APIError::network(u"No network in this test."_s);
        co_return HTTPResponse{};
    }
};

APIError unauthorized()
{
    return APIError::server(APIErrorCode::unauthorized, u"Unauthorized"_s, std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

MeResponse me()
{
    return Coding::decodeBytes<MeResponse>(kov::test::fixtureBytes(u"records/me.json"_s));
}

AuthResponse signInAnswer(const QString &userId)
{
    AuthResponse response = Coding::decodeBytes<AuthResponse>(kov::test::fixtureBytes(u"records/auth.json"_s));
    response.user.id = userId;
    return response;
}

struct Fixture
{
    std::shared_ptr<kov::test::FakeKovAPI> api = std::make_shared<kov::test::FakeKovAPI>();
    std::shared_ptr<InMemorySessionStore> sessions;
    kov::test::FakeClock clock;
    std::unique_ptr<AppModel> app;

    explicit Fixture(std::optional<StoredSession> stored = std::nullopt,
                     std::shared_ptr<WebAuthenticator> authenticator = nullptr,
                     std::optional<SignInHint> hint = std::nullopt, QSet<QString> cachedAccounts = {})
        : sessions(std::make_shared<InMemorySessionStore>(std::move(stored)))
    {
        AppModel::Services services;
        services.api = api;
        services.transport = std::make_shared<NoTransport>();
        services.sessionStore = sessions;
        auto cache = std::make_shared<InMemoryCacheStore>();
        for (const QString &account : std::as_const(cachedAccounts))
            AccountCache(account, cache).saveKovs({});
        services.cache = cache;
        services.hintStore = std::make_shared<InMemorySignInHintStore>(std::move(hint));
        services.pendingEmailFlows = std::make_shared<InMemoryPendingEmailFlowStore>();
        services.webAuthenticator = std::move(authenticator);
        services.baseURL = QUrl(u"https://kovs.example.com"_s);
        services.callbackScheme = u"kovapp"_s;
        services.now = clock.nowFunction();
        app = std::make_unique<AppModel>(std::move(services));
    }

    AuthState::Kind state() const { return app->auth()->stateKind(); }

    // Signs in as the service's answer says and lets the session model's hook run.
    void signIn(const QString &userId = u"user_1"_s)
    {
        runTask(app->auth()->accept(signInAnswer(userId), u"email"_s, std::nullopt));
        QTRY_VERIFY(app->signInMethods() != nullptr);
    }
};

StoredSession storedSession()
{
    return StoredSession{u"tok_stored"_s, u"user_1"_s, u"ws_1"_s};
}

} // namespace

class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    // The device's hint along every path that changes it, as the sign-in screen shows it: the hint line
    // never shows a full address, and the e-mail field holds one only while the hint still does.
    void hintAlongEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("line");
        const QString full = u"ada@example.com"_s;
        const QString masked = u"Last signed in as a\u2022\u2022\u2022@example.com"_s;
        QTest::newRow("launch, nothing cached: hint masked") << u"launch"_s << QString() << masked;
        QTest::newRow("launch, data cached: hint kept") << u"launch cached"_s << full << masked;
        QTest::newRow("launch, session confirmed, then expired") << u"confirmed, expired"_s << QString() << masked;
        QTest::newRow("e-mail sign-in, then expired") << u"email, expired"_s << full << masked;
        QTest::newRow("Google sign-in, then expired") << u"google, expired"_s << QString() << masked;
        QTest::newRow("e-mail sign-in, then signed out") << u"email, signed out"_s << QString() << masked;
        QTest::newRow("Google sign-in, then signed out") << u"google, signed out"_s << QString() << masked;
        QTest::newRow("signed out, device forgotten") << u"forget"_s << QString() << QString();
        QTest::newRow("not you") << u"not you"_s << QString() << QString();
    }
    void hintAlongEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, line);

        // The last sign-in on this device was by e-mail; the service labels methods with full addresses, as
        // the development service does.
        const SignInHint hint{u"email"_s, QDateTime(QDate(2026, 10, 1), QTime(7, 0), Qt::UTC), u"ada@example.com"_s,
                              u"ada@example.com"_s};
        const bool stored = path == u"confirmed, expired"_s;
        Fixture f(stored ? std::optional(storedSession()) : std::nullopt, nullptr, hint,
                  path == u"launch cached"_s ? QSet<QString>{u"user_1"_s} : QSet<QString>{});
        f.api->answer(u"me"_s, me()); // its Google method, last used, is labelled "ada@example.com"
        f.app->start();
        QTRY_VERIFY(f.state() != AuthState::Kind::restoring);

        AuthModel *auth = f.app->auth();
        const auto signInWith = [&](const QString &provider) {
            AuthResponse answer = signInAnswer(u"user_1"_s);
            answer.signInMethod->provider = provider;
            const bool email = provider == u"email"_s;
            runTask(auth->accept(answer, provider, email ? std::optional(u" Ada@Example.com"_s) : std::nullopt));
        };
        if (path == u"confirmed, expired"_s) {
            auth->sessionExpired();
        } else if (path.endsWith(u", expired"_s)) {
            signInWith(path.startsWith(u"email"_s) ? u"email"_s : u"google"_s);
            kov::test::drainEventLoop();
            auth->sessionExpired();
        } else if (path.endsWith(u", signed out"_s)) {
            signInWith(path.startsWith(u"email"_s) ? u"email"_s : u"google"_s);
            kov::test::drainEventLoop();
            runTask(auth->signOut(false));
        } else if (path == u"forget"_s) {
            runTask(auth->signOut(true));
        } else if (path == u"not you"_s) {
            f.app->signIn()->notYou();
        }
        kov::test::drainEventLoop();
        // What the screen does each time it is shown.
        f.app->signIn()->refreshFromHint();

        QCOMPARE(f.app->signIn()->emailAddress(), field);
        QCOMPARE(f.app->signIn()->hintLine(), line);
    }

    void startsWithTheSignInModelsAndNoAccount()
    {
        Fixture f;
        QVERIFY(f.app->auth() != nullptr);
        QVERIFY(f.app->signIn() != nullptr);
        QCOMPARE(f.app->signIn()->auth(), f.app->auth());
        QCOMPARE(f.app->signInMethods(), nullptr);
        QCOMPARE(f.app->browserSignIn(), nullptr); // not the desktop's browser sign-in here
        QCOMPARE(f.state(), AuthState::Kind::restoring);
        QCOMPARE(f.api->callCount(u"me"_s), 0); // nothing is checked before start()
    }

    // The launch check decides between the sign-in screens and the account; a signed-in account gets its
    // sign-in methods model.
    void startRestoresTheSession_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("answer"); // 0: the account; 1: unauthorized; 2: offline
        QTest::addColumn<AuthState::Kind>("state");
        QTest::addColumn<bool>("hasMethods");

        QTest::newRow("no stored session") << false << 0 << AuthState::Kind::signedOut << false;
        QTest::newRow("a session the service confirms") << true << 0 << AuthState::Kind::signedIn << true;
        QTest::newRow("a session the service rejects") << true << 1 << AuthState::Kind::sessionExpired << false;
        QTest::newRow("a session while offline: open on the cache") << true << 2 << AuthState::Kind::signedIn << true;
    }
    void startRestoresTheSession()
    {
        QFETCH(bool, stored);
        QFETCH(int, answer);
        QFETCH(AuthState::Kind, state);
        QFETCH(bool, hasMethods);

        Fixture f(stored ? std::optional(storedSession()) : std::nullopt);
        if (answer == 0)
            f.api->answer(u"me"_s, me());
        else if (answer == 1)
            f.api->fail(u"me"_s, unauthorized());
        else
            f.api->fail(u"me"_s, APIError::network(u"offline"_s));

        QSignalSpy methodsChanged(f.app.get(), &AppModel::signInMethodsChanged);
        f.app->start();
        f.app->start(); // only the first call checks
        QTRY_COMPARE(f.state(), state);
        kov::test::drainEventLoop();
        QCOMPARE(f.app->signInMethods() != nullptr, hasMethods);
        QCOMPARE(methodsChanged.size(), hasMethods ? 1 : 0);
        QCOMPARE(f.api->callCount(u"me"_s), stored ? 1 : 0);
    }

    // Sign-out drops the account's models, resets the sign-in screen and keeps the sign-in model.
    void signOutEndsTheAccount()
    {
        Fixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        f.signIn();
        QCOMPARE(f.state(), AuthState::Kind::signedIn);
        const QPointer<SignInMethodsModel> methods = f.app->signInMethods();
        SignInModel *signIn = f.app->signIn();
        signIn->setInviteCode(u"KOVS-typed"_s);
        f.api->succeed(u"logout"_s);

        QSignalSpy methodsChanged(f.app.get(), &AppModel::signInMethodsChanged);
        f.app->signOut();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QTRY_COMPARE(f.app->signInMethods(), nullptr);
        QCOMPARE(methodsChanged.size(), 1);
        QTRY_VERIFY(methods.isNull()); // let go once the screens have seen the change
        QCOMPARE(f.app->signIn(), signIn);
        QCOMPARE(signIn->inviteCode(), QString()); // reset after the sign-out
        QCOMPARE(f.api->callCount(u"logout"_s), 1);
        QCOMPARE(runTask(f.sessions->load()), std::nullopt);
    }

    // An unauthorized answer met by an account's model ends the session through the session model.
    void anUnauthorizedAnswerEndsTheSession()
    {
        Fixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        f.signIn();
        f.api->fail(u"me"_s, unauthorized());

        f.app->signInMethods()->load();
        QTRY_COMPARE(f.state(), AuthState::Kind::sessionExpired);
        QTRY_COMPARE(f.app->signInMethods(), nullptr);
    }

    // A request of a session that has ended, answered unauthorized, changes nothing: neither a sign-out
    // nor the next account's session turns into an expired one.
    void anUnauthorizedAnswerOfAnEndedSessionChangesNothing_data()
    {
        QTest::addColumn<bool>("signOut"); // else: another account signs in
        QTest::addColumn<AuthState::Kind>("state");
        QTest::newRow("after a sign-out") << true << AuthState::Kind::signedOut;
        QTest::newRow("after another account signed in") << false << AuthState::Kind::signedIn;
    }
    void anUnauthorizedAnswerOfAnEndedSessionChangesNothing()
    {
        QFETCH(bool, signOut);
        QFETCH(AuthState::Kind, state);
        Fixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        f.signIn(u"user_1"_s);
        const QPointer<SignInMethodsModel> ended = f.app->signInMethods();

        if (signOut) {
            f.api->succeed(u"logout"_s);
            f.app->signOut();
        } else {
            runTask(f.app->auth()->accept(signInAnswer(u"user_2"_s), u"email"_s, std::nullopt));
        }
        QCOMPARE(f.state(), state);
        // The old session's answer comes before its models have gone.
        QVERIFY(ended);
        f.api->fail(u"me"_s, unauthorized());
        ended->load();
        kov::test::drainEventLoop();
        QCOMPARE(f.state(), state);
        QVERIFY(!f.app->auth()->isSessionExpired());
    }

    // Every sign-in builds the account's models anew, also for the account already started.
    void everySignInBuildsNewModels()
    {
        Fixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        f.signIn(u"user_1"_s);
        const QPointer<SignInMethodsModel> first = f.app->signInMethods();

        QSignalSpy methodsChanged(f.app.get(), &AppModel::signInMethodsChanged);
        runTask(f.app->auth()->accept(signInAnswer(u"user_2"_s), u"email"_s, std::nullopt));
        QTRY_VERIFY(f.app->signInMethods() != nullptr && f.app->signInMethods() != first.data());
        QTRY_VERIFY(first.isNull());
        QCOMPARE(methodsChanged.size(), 2); // dropped, then built
    }

    // A URL handed to the running instance ends the browser sign-in that waits for it.
    void callbacksReachTheBrowserSignIn()
    {
        QList<QUrl> opened;
        kov::test::FakeClock clock;
        auto browser = std::make_shared<SystemWebAuthenticator>(
            [&opened](const QUrl &url) {
                opened.append(url);
                return true;
            },
            clock.sleepFunction());
        Fixture f(std::nullopt, browser);
        QCOMPARE(f.app->browserSignIn(), browser.get());

        InstanceChannel channel(u"kovs-test-not-listening"_s);
        f.app->receiveURLsFrom(&channel);
        const QUrl callback(u"kovapp://oauth/google?code=c&state=s"_s);

        auto waiting = browser->authenticate(QUrl(u"https://accounts.example.com/auth"_s), u"kovapp"_s);
        QCOMPARE(opened.size(), 1);
        QVERIFY(browser->isWaiting());
        channel.deliver(callback);
        QCOMPARE(runTask(std::move(waiting)), callback);
    }
};

QTEST_GUILESS_MAIN(TestAppModel)
#include "tst_appmodel.moc"
