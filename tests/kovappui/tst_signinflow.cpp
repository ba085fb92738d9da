// Signing in from end to end: the window's root view over the app model, the real API client over the real
// network transport, and a service on the loopback interface that answers the e-mail sign-in. The test
// drives the sign-in model as the screen does and watches which screen the root view shows.

#include "account/signinmethodsmodel.h"
#include "app/appmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "modelchoice/displaypreferences.h"
#include "networking/apiclient.h"
#include "networking/httptransport.h"
#include "quicktest.h"
#include "shell/panelrouter.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "storage/tempfilestore.h"
#include "storedtoken.h"
#include "theme/theme.h"

#include "asynctest.h"
#include "fakewebauthenticator.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "testmain.h"

#include <QCoro/QCoroSignal>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace tst_signinflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::storedToken;

namespace {

// Holds the launch check of the stored session until the test opens it, so the "Loading" screen can be seen.
class LaunchGate : public QObject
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

class GatedSessionStore : public InMemorySessionStore
{
public:
    explicit GatedSessionStore(LaunchGate *gate)
        : m_gate(gate)
    {}

    QCoro::Task<std::optional<StoredSession>> load() override
    {
        if (!m_gate->isOpen())
            co_await qCoro(m_gate.data(), &LaunchGate::opened);
        co_return co_await InMemorySessionStore::load();
    }

private:
    QPointer<LaunchGate> m_gate;
};

// Notes every QML file the engine reads, by its path below the module.
class ReadFiles : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile)
            m_paths.insert(url.path());
        return url;
    }
    bool has(const QString &path) const { return m_paths.contains(path); }

private:
    QSet<QString> m_paths;
};

QJsonObject bodyOf(const LoopbackPeer::Request &request)
{
    return kov::test::json(request.body).toObject();
}

} // namespace

class TestSignInFlow : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::test::prepareWindowTests(); }

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }

    void signInByEmailCodeOpensTheMainView();
};

void TestSignInFlow::signInByEmailCodeOpensTheMainView()
{
    // The service, one answer per request in the order the sign-in makes them.
    LoopbackPeer peer;
    const QByteArray config = kov::test::fixtureBytes(u"records/auth-config-full.json"_s);
    peer.enqueue(LoopbackPeer::Answer::json(200, config));
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"flowId":"flow_1","expiresAt":"2099-01-01T00:00:00Z"})"));
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/auth.json"_s)));
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"kovs":[]})"));      // the main view loads the Kovs,
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})")); // then the waiting approvals
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));    // and the groups
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"items":[]})"));     // and the activity feed
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s)));
    peer.enqueue(LoopbackPeer::Answer::json(200, config));
    peer.enqueue(LoopbackPeer::Answer::http(204, {})); // the device leaves the push service
    peer.enqueue(LoopbackPeer::Answer::http(204, {}));
    peer.enqueue(LoopbackPeer::Answer::json(200, config));

    // The app as it runs, but with the stores in memory and no browser.
    LaunchGate launchCheck;
    QNetworkAccessManager network;
    const auto transport = std::make_shared<NetworkTransport>(&network);
    const auto sessions = std::make_shared<GatedSessionStore>(&launchCheck);
    AppModel::Services services;
    services.api = std::make_shared<APIClient>(peer.url(), transport, [sessions] { return storedToken(sessions); });
    services.transport = transport;
    services.sessionStore = sessions;
    services.cache = std::make_shared<InMemoryCacheStore>();
    services.hintStore = std::make_shared<InMemorySignInHintStore>();
    services.pendingEmailFlows = std::make_shared<InMemoryPendingEmailFlowStore>();
    services.webAuthenticator = std::make_shared<kov::test::FakeWebAuthenticator>();
    services.baseURL = peer.url();
    services.callbackScheme = u"kovapp"_s;
    QTemporaryDir downloads;
    services.tempFiles = std::make_shared<TempFileStore>(downloads.filePath(u"downloads"_s));
    services.display = new DisplayPreferences(std::make_shared<InMemoryDisplayPreferencesStore>());
    auto app = std::make_unique<AppModel>(std::move(services));

    // The window's root view.
    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    ReadFiles read;
    engine.addUrlInterceptor(&read);
    const QString signInFile = u"/Kovs/SignIn/SignInView.qml"_s;
    const QString mainFile = u"/Kovs/MainView.qml"_s;
    QQmlComponent component(&engine, QUrl(u"qrc:/Kovs/RootView.qml"_s));
    std::unique_ptr<QObject> created(
        component.createWithInitialProperties({{u"app"_s, QVariant::fromValue(app.get())}}));
    QVERIFY2(created, qPrintable(component.errorString()));
    auto *root = qobject_cast<QQuickItem *>(created.get());
    QVERIFY(root);
    QQuickWindow window;
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1100, 720));

    // By object name, through the visual tree (a repeater's items hang there).
    const auto find = [root](const char *name) -> QQuickItem * {
        QList<QQuickItem *> items{root};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (item->objectName() == QLatin1StringView(name))
                return item;
            items.append(item->childItems());
        }
        return nullptr;
    };
    // The screens shown: "Loading" is hidden when not shown, the two screens exist only while shown.
    const auto shown = [&]() -> QString {
        QStringList screens;
        for (const char *name : {"loadingView", "signInView", "mainView"}) {
            if (QQuickItem *item = find(name); item && item->isVisible())
                screens.append(QString::fromLatin1(name));
        }
        return screens.join(u',');
    };

    // Launch: "Loading" while the stored session is checked, then the sign-in screen.
    QCOMPARE(app->auth()->stateKind(), AuthState::Kind::restoring);
    QCOMPARE(shown(), u"loadingView"_s);
    // The first frame needs neither screen: their files (the main view's are most of the module's) are
    // read when a screen is first shown.
    QVERIFY(read.has(u"/Kovs/RootView.qml"_s));
    QVERIFY(!read.has(signInFile));
    QVERIFY(!read.has(mainFile));
    // Nor the controls or the layouts: reading their modules took a quarter of the load, so they come with
    // the first screen that uses them.
    QCOMPARE(qmlTypeId("QtQuick.Templates", 2, 0, "Control"), -1);
    QCOMPARE(qmlTypeId("QtQuick.Layouts", 1, 0, "ColumnLayout"), -1);
    launchCheck.open();
    QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
    QTRY_COMPARE(shown(), u"signInView"_s);
    QVERIFY(read.has(signInFile));
    QVERIFY(!read.has(mainFile));
    QVERIFY(qmlTypeId("QtQuick.Templates", 2, 0, "Control") >= 0);
    QVERIFY(qmlTypeId("QtQuick.Layouts", 1, 0, "ColumnLayout") >= 0);

    // The sign-in screen loads the configuration when it appears.
    SignInModel *signIn = app->signIn();
    QTRY_VERIFY(signIn->hasConfig());
    QCOMPARE(peer.requests().at(0).method, "GET");
    QCOMPARE(peer.requests().at(0).path, "/v1/auth/config");
    QCOMPARE(peer.requests().at(0).header("Authorization"), std::nullopt);

    // The e-mail goes out and the code step opens.
    signIn->setEmailAddress(u"ada@example.com"_s);
    signIn->startEmail();
    QTRY_VERIFY(signIn->hasPending());
    QCOMPARE(peer.requests().size(), 2);
    QCOMPARE(peer.requests().at(1).method, "POST");
    QCOMPARE(peer.requests().at(1).path, "/v1/auth/email/start");
    QCOMPARE(bodyOf(peer.requests().at(1)).value(u"email"_s).toString(), u"ada@example.com"_s);
    QCOMPARE(shown(), u"signInView"_s);

    // The code signs in: the session is stored and the main view takes the window.
    signIn->submitCode(u"123456"_s);
    QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedIn);
    QCOMPARE(peer.requests().at(2).path, "/v1/auth/email/complete");
    const QJsonObject complete = bodyOf(peer.requests().at(2));
    QCOMPARE(complete.value(u"flowId"_s).toString(), u"flow_1"_s);
    QCOMPARE(complete.value(u"code"_s).toString(), u"123456"_s);
    QVERIFY(!complete.value(u"verifier"_s).toString().isEmpty());
    QCOMPARE(app->auth()->account(), (Account{u"user_1"_s, u"ws_1"_s}));
    QTRY_COMPARE(shown(), u"mainView"_s);
    QVERIFY(read.has(mainFile));
    QTRY_VERIFY(app->session() != nullptr);
    QVERIFY(!signIn->hasPending());
    QTRY_VERIFY(app->session()->connections()->approvals()->hasLoaded());
    QTRY_VERIFY(app->session()->groups()->groups()->hasLoaded());
    QCOMPARE(peer.requests().at(3).path, "/v1/kovs");
    QCOMPARE(peer.requests().at(5).path, "/v1/groups");
    QTRY_VERIFY(peer.requests().size() > 6);
    QCOMPARE(peer.requests().at(6).path, "/v1/activity");
    QCOMPARE(peer.requests().at(3).header("Authorization"), std::optional<QByteArray>("Bearer tok_abc"));

    // "Settings…" opens the account settings, which load the account's methods with the new session's token.
    QQuickItem *main = find("mainView");
    QVERIFY(main);
    QVERIFY(!find("settingsPanel")); // the panel host loads a panel only while it is open
    auto *panels = main->property("panels").value<PanelRouter *>();
    QVERIFY(panels);
    panels->showSettings();
    QQuickItem *settings = find("settingsPanel");
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    QTRY_COMPARE(app->session()->signInMethods()->methods().size(), 2);
    QCOMPARE(peer.requests().at(7).path, "/v1/me");
    QCOMPARE(peer.requests().at(7).header("Authorization"), std::optional<QByteArray>("Bearer tok_abc"));
    // The settings load the daily spend ceiling as well.
    QTRY_COMPARE(peer.requests().size(), 10);
    QTRY_VERIFY(!app->session()->signInMethods()->isLoading());
    QVERIFY(std::any_of(peer.requests().cbegin() + 7, peer.requests().cend(),
                        [](const auto &request) { return request.path == "/v1/me/budget"; }));

    // "Sign Out" ends the session on the service and brings the sign-in screen back.
    app->signOut();
    QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
    // First the device leaves the push service, then the session ends.
    QCOMPARE(peer.requests().at(10).method, "DELETE");
    QVERIFY(peer.requests().at(10).path.startsWith("/v1/devices/"));
    QCOMPARE(peer.requests().at(11).path, "/v1/auth/logout");
    QCOMPARE(peer.requests().at(11).header("Authorization"), std::optional<QByteArray>("Bearer tok_abc"));
    QTRY_COMPARE(shown(), u"signInView"_s);
    // The sign-out hook runs on a later turn of the event loop, which may come after the view switched.
    QTRY_COMPARE(app->session(), nullptr);
    QTRY_COMPARE(peer.requests().size(), 13); // the sign-in screen loads its configuration again
    QCOMPARE(peer.requests().at(12).header("Authorization"), std::nullopt);

    created.reset();
    Theme::provideInstance(nullptr);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));

    // The configuration load may still wait for its answer: the app's end cancels it, and once the event
    // loop turns its frame is freed, while the network it waits on is still there.
    app.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_signinflow

KOVS_TEST_MAIN(tst_signinflow::TestSignInFlow);

#include "tst_signinflow.moc"
