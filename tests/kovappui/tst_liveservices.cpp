#include "account/webauthenticator.h"
#include "asynctest.h"
#include "live/liveservices.h"
#include "live/livestubapi.h"
#include "modelchoice/displaypreferences.h"
#include "networking/apierror.h"
#include "storage/pendingemailflowstore.h"
#include "storage/signinhintstore.h"
#include "storage/tempfilestore.h"
#include "testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <type_traits>

namespace kov::fixtures::tst_liveservices {

using namespace Qt::StringLiterals;
using test::errorOf;
using test::runTask;

namespace {

const QDateTime sceneNow(QDate(2031, 5, 6), QTime(9, 30), Qt::UTC);

} // namespace

// What a live scene's app model runs over: nothing of it reaches the network, the user's settings or the
// user's downloads, and the pieces that must only come together do.
class TestLiveServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedSessionIsAPlaceholder_data();
    void storedSessionIsAPlaceholder();
    void sessionAndSampleSignInComeOnlyWithTheirPartners();
    void browserSignInNeverOpens();
    void transportRefusesEveryRequest();
    void displayPreferencesStayInMemory();
    void downloadsGoToAPrivateFolderOfTheScene();
    void signInStoresFollowTheScene_data();
    void signInStoresFollowTheScene();
    void cacheKeysAccountsApart();
    void silentEventsWaitUntilCancelled();
    void cleanupTestCase() { test::drainEventLoop(); }
};

void TestLiveServices::storedSessionIsAPlaceholder_data()
{
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<bool>("stored");
    QTest::newRow("main window") << LiveScene::mainFinished << true;
    QTest::newRow("settings") << LiveScene::settingsSignInMethods << true;
    QTest::newRow("expired e-mail") << LiveScene::signInExpiredEmail << true;
    QTest::newRow("sign-in") << LiveScene::signIn << false;
    QTest::newRow("invite error") << LiveScene::signInInviteError << false;
}

void TestLiveServices::storedSessionIsAPlaceholder()
{
    QFETCH(LiveScene, scene);
    QFETCH(bool, stored);
    LiveServices services(scene, sceneNow);
    SessionStore &sessions = services.sessions();
    for (int round = 0; round < 2; ++round) {
        const std::optional<StoredSession> session = runTask(sessions.load());
        QCOMPARE(session.has_value(), stored);
        if (session) {
            QCOMPARE(session->userId, u"u1"_s);
            QCOMPARE(session->workspaceId, u"ws"_s);
            QCOMPARE(session->sessionToken.size(), 1);
        }
        // Signing out changes the window, never what the store gives.
        runTask(sessions.clear());
        runTask(sessions.save(StoredSession{u"other"_s, u"u2"_s, u"ws2"_s}));
    }
}

void TestLiveServices::sessionAndSampleSignInComeOnlyWithTheirPartners()
{
    // Neither the placeholder session nor the stub service (whose sign-in configuration names Google's real
    // pages) can be made on its own: only LiveServices makes them, with each other and with the
    // authenticator that opens no browser.
    QVERIFY(!(std::is_constructible_v<LiveSessionStore, bool>));
    QVERIFY(!(std::is_constructible_v<LiveStubAPI, LiveScene, QDateTime>));
    QVERIFY(!std::is_copy_constructible_v<LiveStubAPI>);

    LiveServices services(LiveScene::signIn, sceneNow);
    const AppModel::Services app = services.appServices();
    QCOMPARE(app.api.get(), static_cast<KovAPI *>(&services.api()));
    QCOMPARE(app.sessionStore.get(), &services.sessions());
    QCOMPARE(app.webAuthenticator.get(), &services.webAuthenticator());
    delete app.display;
}

void TestLiveServices::browserSignInNeverOpens()
{
    LiveServices services(LiveScene::signInLastUsedGoogle, sceneNow);
    const AuthConfig config = runTask(services.api().authConfig());
    QVERIFY(config.google.has_value());
    const std::optional<WebAuthError> error = errorOf<WebAuthError>(
        services.webAuthenticator().authenticate(QUrl(config.google->authorizationEndpoint), u"kovapp"_s));
    QVERIFY(error.has_value());
    QCOMPARE(error->kind(), WebAuthError::Kind::failed);

    // The app model over these services has no browser sign-in for its screens to wait on.
    AppModel app(services.appServices());
    QCOMPARE(app.browserSignIn(), nullptr);
}

void TestLiveServices::transportRefusesEveryRequest()
{
    LiveServices services(LiveScene::signIn, sceneNow);
    const AppModel::Services app = services.appServices();
    HTTPRequest request;
    request.url = QUrl(u"https://oauth2.googleapis.com/token"_s);
    request.method = "POST";
    const std::optional<APIError> error = errorOf<APIError>(app.transport->send(request, {}));
    QVERIFY(error.has_value());
    QVERIFY(error->isNetwork());
    delete app.display;
}

void TestLiveServices::displayPreferencesStayInMemory()
{
    LiveServices services(LiveScene::mainFinished, sceneNow);
    {
        AppModel first(services.appServices());
        QVERIFY(!first.display()->showModelOnReplies());
        first.display()->setShowModelOnReplies(true);
        QVERIFY(first.display()->showModelOnReplies());
    }
    // A second scene starts from the default: nothing was written where the app keeps its settings.
    AppModel second(services.appServices());
    QVERIFY(!second.display()->showModelOnReplies());
}

void TestLiveServices::downloadsGoToAPrivateFolderOfTheScene()
{
    QString folder;
    {
        LiveServices services(LiveScene::mainFinished, sceneNow);
        folder = services.downloadsFolder();
        const AppModel::Services app = services.appServices();
        delete app.display;
        const QString downloads = app.tempFiles->directory();
        QVERIFY(downloads.startsWith(folder + u'/'));
        QVERIFY(downloads != TempFileStore::defaultDirectory());
        QVERIFY(!TempFileStore::defaultDirectory().startsWith(folder));
        // Private to the user, and apart from every other scene's.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        LiveServices other(LiveScene::mainFinished, sceneNow);
        QVERIFY(other.downloadsFolder() != folder);

        // What the app empties when an account stops is the scene's folder.
        const QString written = app.tempFiles->write("x", u"plan.pdf"_s);
        QVERIFY(written.startsWith(downloads));
        app.tempFiles->removeAll();
        QVERIFY(!QFileInfo::exists(downloads));
        QVERIFY(QFileInfo::exists(folder));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void TestLiveServices::signInStoresFollowTheScene_data()
{
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<QString>("hintMethod");
    QTest::addColumn<bool>("hintHasEmail");
    QTest::addColumn<bool>("pendingFlow");
    QTest::newRow("sign-in") << LiveScene::signIn << QString() << false << false;
    QTest::newRow("last used Google") << LiveScene::signInLastUsedGoogle << u"google"_s << false << false;
    QTest::newRow("signed out") << LiveScene::signInSignedOutHint << u"email"_s << false << false;
    QTest::newRow("expired") << LiveScene::signInExpiredEmail << u"email"_s << true << false;
    QTest::newRow("email code") << LiveScene::signInEmailCode << QString() << false << true;
    QTest::newRow("email error") << LiveScene::signInEmailError << QString() << false << true;
    QTest::newRow("invite") << LiveScene::signInInvite << u"invite"_s << false << false;
}

void TestLiveServices::signInStoresFollowTheScene()
{
    QFETCH(LiveScene, scene);
    QFETCH(QString, hintMethod);
    QFETCH(bool, hintHasEmail);
    QFETCH(bool, pendingFlow);

    LiveServices services(scene, sceneNow);
    const AppModel::Services app = services.appServices();
    delete app.display;
    const std::optional<SignInHint> hint = app.hintStore->load();
    QCOMPARE(hint ? hint->method : QString(), hintMethod);
    if (hint) {
        QCOMPARE(hint->email.has_value(), hintHasEmail);
        QVERIFY(hint->maskedLabel.has_value());
        QCOMPARE(hint->usedAt, sceneNow.addSecs(-259'200));
    }
    const std::optional<PendingEmailFlow> flow = runTask(app.pendingEmailFlows->load());
    QCOMPARE(flow.has_value(), pendingFlow);
    if (flow) {
        QCOMPARE(flow->flowId, u"flow_1"_s);
        QCOMPARE(flow->verifier.size(), 43);
        QCOMPARE(flow->email, LiveScenes::personEmail());
    }
}

void TestLiveServices::cacheKeysAccountsApart()
{
    LiveMemoryCache cache;
    QVERIFY(cache.isEmpty());
    QVERIFY(cache.write(u"u1"_s, u"k"_s, "one"));
    QVERIFY(cache.write(u"u10"_s, u"k"_s, "ten"));
    QCOMPARE(cache.read(u"u1"_s, u"k"_s), QByteArray("one"));
    QVERIFY(!cache.isEmpty());
    cache.removeAll(u"u1"_s);
    QCOMPARE(cache.read(u"u1"_s, u"k"_s), std::nullopt);
    QCOMPARE(cache.read(u"u10"_s, u"k"_s), QByteArray("ten"));
    QCOMPARE(cache.removals(u"u1"_s), 1u);
    cache.remove(u"u10"_s, u"k"_s);
    QVERIFY(cache.isEmpty());
    QVERIFY(cache.write(u"u2"_s, u"k"_s, "two"));
    cache.removeEverything();
    QVERIFY(cache.isEmpty());
}

void TestLiveServices::silentEventsWaitUntilCancelled()
{
    LiveSilentEvents events;
    EventChannel channel = events.events(u"conv_k1"_s, 4);
    CancelSource cancel;
    bool ended = false;
    bool cancelled = false;
    auto listen = [](EventChannel &channel, CancelToken token, bool &ended, bool &cancelled) -> QCoro::Task<> {
        try {
            const std::optional<EventEnvelope> next = co_await channel.next(token);
            Q_UNUSED(next);
        } catch (const CancelledError &) {
            cancelled = true;
        }
        ended = true;
    };
    QCoro::Task<> listening = listen(channel, cancel.token(), ended, cancelled);
    test::drainEventLoop();
    QVERIFY(!ended);
    cancel.cancel();
    runTask(std::move(listening));
    QVERIFY(ended);
    QVERIFY(cancelled);
}

} // namespace kov::fixtures::tst_liveservices

KOVS_TEST_MAIN(kov::fixtures::tst_liveservices::TestLiveServices);

#include "tst_liveservices.moc"
