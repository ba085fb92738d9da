#include "app/appmodel.h"
#include "connections/connectionsmodel.h"
#include "files/filesmodel.h"
#include "groups/groupsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "modelchoice/modelchoicefeature.h"
#include "schedule/budgetmodel.h"
#include "skills/skillsmodel.h"
#include "usage/usagemodel.h"
#include "usage/usagereportsfeature.h"

#include "account/authmodel.h"
#include "account/signinmethodsmodel.h"
#include "account/signinmodel.h"
#include "app/instancechannel.h"
#include "app/kovlistmodel.h"
#include "conversation/conversationmodel.h"
#include "schedule/routinesmodel.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"

#include "appfixture.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fixtures.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace tst_appmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::fixtureBytes;
using kov::test::kovRecord;
using kov::test::runTask;

namespace {

MeResponse me()
{
    return Coding::decodeBytes<MeResponse>(kov::test::fixtureBytes(u"records/me.json"_s));
}

using Fixture = kov::test::AppFixture;
using kov::test::signInAnswer;

APIError unauthorized()
{
    return kov::test::unauthorizedError();
}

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
            runTask(auth->awaitAccept(answer, provider, email ? std::optional(u" Ada@Example.com"_s) : std::nullopt));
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
            runTask(auth->awaitSignOut(false));
        } else if (path == u"forget"_s) {
            runTask(auth->awaitSignOut(true));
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
        QCOMPARE(f.app->session(), nullptr);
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

        QSignalSpy methodsChanged(f.app.get(), &AppModel::accountModelsChanged);
        f.app->start();
        f.app->start(); // only the first call checks
        QTRY_COMPARE(f.state(), state);
        kov::test::drainEventLoop();
        QCOMPARE(f.app->session() != nullptr, hasMethods);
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
        const QPointer<SignInMethodsModel> methods = f.app->session()->signInMethods();
        SignInModel *signIn = f.app->signIn();
        signIn->setInviteCode(u"KOVS-typed"_s);
        f.api->succeed(u"logout"_s);

        QSignalSpy methodsChanged(f.app.get(), &AppModel::accountModelsChanged);
        f.app->signOut();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QTRY_COMPARE(f.app->session(), nullptr);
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

        f.app->session()->signInMethods()->load();
        QTRY_COMPARE(f.state(), AuthState::Kind::sessionExpired);
        QTRY_COMPARE(f.app->session(), nullptr);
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
        const QPointer<SignInMethodsModel> ended = f.app->session()->signInMethods();

        if (signOut) {
            f.api->succeed(u"logout"_s);
            f.app->signOut();
        } else {
            runTask(f.app->auth()->awaitAccept(signInAnswer(u"user_2"_s), u"email"_s, std::nullopt));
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
        const QPointer<SignInMethodsModel> first = f.app->session()->signInMethods();

        QSignalSpy methodsChanged(f.app.get(), &AppModel::accountModelsChanged);
        runTask(f.app->auth()->awaitAccept(signInAnswer(u"user_2"_s), u"email"_s, std::nullopt));
        QTRY_VERIFY(f.app->session() != nullptr && f.app->session()->signInMethods() != first.data());
        QTRY_VERIFY(first.isNull());
        QCOMPARE(methodsChanged.size(), 2); // dropped, then built
    }

    // A URL handed to the running instance ends the browser sign-in that waits for it.
    void callbacksReachTheBrowserSignIn()
    {
        QList<QUrl> opened;
        kov::test::FakeClock clock;
        auto browser = std::make_shared<SystemWebAuthenticator>(
            [&opened](const QUrl &url, const std::function<void()> &) {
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

    // A sign-in builds every model of the account; every way out drops them all, stops the conversations'
    // live events, forgets the routine models and empties the downloads folder. The pending link stays.
    void startAndStopBuildAndDropTheAccount()
    {
        Fixture f;
        f.startSignedIn();
        QList<QObject *> models;
        models << f.app->session()->kovList() << f.app->session()->groups()->groups()
               << f.app->session()->files()->library() << f.app->session()->connections()->approvals()
               << f.app->session()->connections()->connections() << f.app->session()->mcp()->connections()
               << f.app->session()->skills()->library() << f.app->session()->schedule()->activity()
               << f.app->session()->schedule()->budget() << f.app->session()->modelChoice()->catalog()
               << f.app->session()->usage()->usage() << f.app->session()->delegation()->delegations()
               << f.app->session()->signInMethods();
        for (QObject *model : models)
            QVERIFY(model);
        QList<QPointer<QObject>> held(models.begin(), models.end());

        const Kov kov = kovRecord(u"kov_1"_s);
        const QPointer<ConversationModel> conversation = f.app->session()->kovs()->conversation(kov);
        conversation->startListening(false);
        const QPointer<RoutinesModel> routines = f.app->session()->schedule()->routines(kov.id);
        QVERIFY(QDir().mkpath(f.downloads->directory()));
        QVERIFY(QFile::exists(f.downloads->directory()));

        f.signOut();
        QCOMPARE(f.app->session(), nullptr);
        QVERIFY(!conversation || !conversation->isListening());
        QVERIFY(!QFile::exists(f.downloads->directory()));
        QTRY_VERIFY(conversation.isNull() && routines.isNull());
        for (const QPointer<QObject> &model : held)
            QVERIFY(model.isNull());
    }

    // A second sign-in (same account or another) builds everything anew and stops the old conversations.
    void aSecondSignInRebuilds()
    {
        Fixture f;
        f.startSignedIn();
        const QPointer<KovListModel> first = f.app->session()->kovList();
        const QPointer<ConversationModel> conversation = f.app->session()->kovs()->conversation(kovRecord(u"kov_1"_s));
        conversation->startListening(false);
        f.signIn(u"user_1"_s);
        QVERIFY(f.app->session()->kovList() != first.data());
        QVERIFY(!conversation || !conversation->isListening());
        QTRY_VERIFY(first.isNull());
    }

    // What an ended account still finishes writes nothing: sign-out removed its cache, and a draft typed
    // into a screen that still shows the old conversation does not bring it back.
    void anEndedAccountWritesNothing()
    {
        Fixture f;
        f.startSignedIn();
        ConversationModel *conversation = f.app->session()->kovs()->conversation(kovRecord(u"kov_1"_s));
        conversation->setDraft(u"before"_s);
        f.api->hold(u"listKovs"_s);
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"kov_1"_s)});
        KovListModel *list = f.app->session()->kovList();
        auto loading = list->awaitLoad();
        f.api->succeed(u"logout"_s);
        f.app->signOut();
        QCOMPARE(f.state(), AuthState::Kind::signedOut);
        conversation->setDraft(u"after"_s);
        f.api->release(u"listKovs"_s);
        runTask(std::move(loading));
        drainEventLoop();
        QVERIFY(f.cache->accountsWithData().isEmpty());
    }

    // A model whose own call meets the unauthorized answer is not destroyed inside that call: the session
    // ends on a later turn, and the model goes after its call has returned.
    void anUnauthorizedAnswerInsideACallTearsDownLater()
    {
        Fixture f;
        f.startSignedIn();
        const QPointer<KovListModel> list = f.app->session()->kovList();
        f.api->fail(u"listKovs"_s, unauthorized());
        runTask(list->awaitLoad());
        QVERIFY(list); // still here right after its own call
        QTRY_COMPARE(f.state(), AuthState::Kind::sessionExpired);
        QTRY_VERIFY(list.isNull());
        QCOMPARE(f.app->session(), nullptr);
    }

    // The start-up task tells the push model of the sign-in, then resolves a link that waited for it; a
    // session that ends while the push model is busy leaves the link pending.
    void theStartUpTaskResolvesAWaitingLink()
    {
        Fixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QVERIFY(f.app->handle(QUrl(u"kovapp://activity/act_1"_s)));
        QCOMPARE(f.app->pendingDeepLink()->id, u"act_1"_s);
        f.api->answer(u"activityItem"_s,
                      Coding::decodeBytes<ActivityItem>(fixtureBytes(u"records/activity-item-minimal.json"_s)));
        QSignalSpy shown(f.app.get(), &AppModel::showActivityChanged);
        f.signIn();
        runTask(f.app->awaitStartup());
        QCOMPARE(f.app->pendingDeepLink(), std::nullopt);
        QVERIFY(f.app->deepLinkTarget().has_value());
        QVERIFY(f.app->showActivity());
        QCOMPARE(shown.size(), 1);
    }
};

} // namespace tst_appmodel

KOVS_TEST_GUILESS_MAIN(tst_appmodel::TestAppModel);
#include "tst_appmodel.moc"
