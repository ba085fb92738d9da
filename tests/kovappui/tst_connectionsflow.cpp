// GitHub connections as a user meets them: the app model over a loopback service with the desktop's browser
// sign-in (the browser itself faked: it records the page it is asked to open), in its window. The account's
// Connections panel connects GitHub; the browser's return comes back through the app's scheme hand-off; the
// Kov editor's Connected apps row opens the Kov's panel, where two repositories and three operations are
// granted and the access mode is changed; the account is disconnected. Nothing of the return address (its
// code or its state) reaches the log.

#include "account/signinmodel.h"
#include "account/systemwebauthenticator.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "connections/connectionsfeature.h"
#include "connections/connectionsmodel.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "shell/panelrouter.h"
#include "storage/sessionstore.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationfixture.h"
#include "asynctest.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "loopbackservices.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace tst_connectionsflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::click;
using kov::test::LoopbackPeer;
using kov::test::named;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

QJsonObject octoAda()
{
    return {{u"id"_s, u"conn_1"_s},
            {u"provider"_s, u"github"_s},
            {u"accountLabel"_s, u"octo-ada"_s},
            {u"scopes"_s, QJsonArray{u"repo"_s}},
            {u"status"_s, u"connected"_s},
            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s},
            {u"updatedAt"_s, u"2026-12-01T09:00:00.000Z"_s}};
}

// What the service holds, changed by the requests the walk sends.
struct Service
{
    bool connected = false;
    QString mode = u"selected"_s;
    QJsonArray grants;

    std::optional<Answer> serve(const LoopbackPeer::Request &request)
    {
        const QByteArray &path = request.path;
        const QByteArray &method = request.method;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (path == "/v1/auth/config")
            return Answer::json(200, kov::test::fixtureBytes(u"records/auth-config-full.json"_s));
        if (path == "/v1/me")
            return Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s));
        if (path == "/v1/kovs" && method == "GET")
            return Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s));
        if (path == "/v1/approvals")
            return Answer::json(200, R"({"approvals":[]})");
        if (path == "/v1/models")
            return Answer::json(200, R"({"models":[]})");
        if (path == "/v1/connections/github/start")
            return Answer::json(200, json(QJsonObject{{u"authorizeUrl"_s, u"https://github.example.com/authorize"_s},
                                                      {u"state"_s, u"st_secret"_s},
                                                      {u"expiresAt"_s, u"2099-01-01T00:00:00.000Z"_s}}));
        if (path == "/v1/connections/github/complete") {
            if (body.value(u"code"_s) != u"code_secret"_s || body.value(u"state"_s) != u"st_secret"_s)
                return Answer::json(422, R"({"error":{"code":"validation_failed","message":"bad"}})");
            connected = true;
            return Answer::json(200, json(octoAda()));
        }
        if (path == "/v1/connections" && method == "GET")
            return Answer::json(
                200, json(QJsonObject{{u"connections"_s, connected ? QJsonArray{octoAda()} : QJsonArray()}}));
        if (path == "/v1/connections/conn_1" && method == "DELETE") {
            connected = false;
            return Answer::http(204, {});
        }
        if (path == "/v1/connections/conn_1/repositories") {
            QJsonArray repositories;
            for (const QString &name : {u"octo/gamma"_s, u"octo/alpha"_s, u"octo/beta"_s})
                repositories.append(QJsonObject{{u"fullName"_s, name}});
            return Answer::json(200, json(QJsonObject{{u"repositories"_s, repositories}}));
        }
        if (path == "/v1/kovs/kov_1/connections" && method == "GET")
            return Answer::json(200, json(QJsonObject{{u"grants"_s, grants}}));
        if (path == "/v1/kovs/kov_1/connections/conn_1" && method == "PUT") {
            const QJsonObject grant{{u"kovId"_s, u"kov_1"_s},
                                    {u"connectionId"_s, u"conn_1"_s},
                                    {u"repositories"_s, body.value(u"repositories"_s)},
                                    {u"operations"_s, body.value(u"operations"_s)},
                                    {u"updatedAt"_s, u"2026-12-01T10:00:00.000Z"_s}};
            grants = {grant};
            return Answer::json(200, json(grant));
        }
        if (path == "/v1/kovs/kov_1/connection-access") {
            if (method == "PUT")
                mode = body.value(u"mode"_s).toString();
            return Answer::json(200, json(QJsonObject{{u"mode"_s, mode}}));
        }
        if (path == "/v1/kovs/kov_1/delegation")
            return Answer::json(200,
                                R"({"enabled":true,"recipientMode":"selected","allowedRecipientKovIds":["kov_2"]})");
        if (path.startsWith("/v1/devices/") || path == "/v1/auth/logout")
            return Answer::http(204, {});
        return Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
    }
};

// Every message logged while a test runs, then handed on.
QStringList &logged()
{
    static QStringList messages;
    return messages;
}
QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}
void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logged().append(message);
    if (previousHandler())
        previousHandler()(type, context, message);
}

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = named(root, name);
    return item && item->isVisible();
}

// Every visible item of that name, in the order the tree holds them.
QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->objectName() == name)
            found.append(item);
        items = item->childItems() + items;
    }
    return found;
}

bool showing(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->property("text").toString().contains(text))
            return true;
        items.append(item->childItems());
    }
    return false;
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list.append(entry.toString());
    return list;
}

} // namespace

class TestConnectionsFlow : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }

    void connectGrantAndDisconnect();
};

void TestConnectionsFlow::connectGrantAndDisconnect()
{
    Service service;
    LoopbackPeer peer;
    peer.setRouter([&service](const LoopbackPeer::Request &request) { return service.serve(request); });

    QTemporaryDir folder;
    QNetworkAccessManager network;
    const auto sessions = std::make_shared<InMemorySessionStore>(StoredSession{u"tok_abc"_s, u"user_1"_s, u"ws_1"_s});
    AppModel::Services services =
        kov::test::loopbackServices(peer.url(), &network, sessions, folder.filePath(u"downloads"_s));
    services.events = std::make_shared<kov::test::FakeConversationEvents>();
    // The desktop's browser sign-in, with a browser that only records the page it opens.
    QList<QUrl> opened;
    services.webAuthenticator =
        std::make_shared<SystemWebAuthenticator>([&opened](const QUrl &url, const std::function<void()> &) {
            opened.append(url);
            return true;
        });
    auto app = std::make_unique<AppModel>(std::move(services));

    logged().clear();
    previousHandler() = qInstallMessageHandler(&keep);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler()); });

    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    kov::test::RootWindow shown(app.get(), QSize(1240, 1400));
    QVERIFY2(shown.root, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QQuickWindow *window = &shown.window;
    QQuickItem *content = shown.content();
    QTRY_VERIFY(isShown(content, u"mainView"_s));
    auto *main = qobject_cast<QQuickItem *>(named(content, u"mainView"_s));
    auto *model = main->property("window").value<MainWindowModel *>();
    QVERIFY(model);
    QTRY_COMPARE(app->session() ? app->session()->kovList()->kovs().size() : 0, 2);

    // The account menu's Connections entry: nothing is connected yet.
    QMetaObject::invokeMethod(main, "openAccountMenu");
    QTRY_VERIFY(isShown(content, u"connectionsEntry"_s));
    QVERIFY(QMetaObject::invokeMethod(named(content, u"connectionsEntry"_s), "triggered"));
    QTRY_VERIFY(isShown(content, u"connectionsPanel"_s));
    QTRY_VERIFY(isShown(content, u"emptyText"_s));

    // A failed return while no connect waits changes nothing.
    QVERIFY(!app->handle(QUrl(u"kovapp://connections/none?status=failed&error=access_denied"_s)));
    QVERIFY(app->session()->connections()->connections()->errorMessage().isEmpty());

    // Connect GitHub: the browser opens the service's page, and the panel offers Cancel while it waits.
    click(window, named(content, u"connectButton"_s));
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first(), QUrl(u"https://github.example.com/authorize"_s));
    QTRY_VERIFY(isShown(content, u"cancelConnectButton"_s));
    QVERIFY(!named(content, u"connectButton"_s)->isEnabled());

    // The desktop hands the return to the app; another page's failure is not acted on.
    app->handle(QUrl(u"kovapp://connections/none?status=failed&state=forged"_s));
    QVERIFY(app->session()->connections()->connections()->isWaitingForBrowser());
    app->handle(QUrl(u"kovapp://connections/complete?code=code_secret&state=st_secret"_s));
    QTRY_VERIFY(showing(named(content, u"connectionsPanel"_s), u"Connected to GitHub as octo-ada."_s));
    QVERIFY(isShown(content, u"connectionRow"_s));
    QVERIFY(!isShown(content, u"cancelConnectButton"_s));

    // The Kov editor's Connected apps row shows the access summary and opens the Kov's panel.
    model->panels()->closeAll();
    model->sidebar()->select(u"kov_1"_s);
    model->editorFlow()->editKov(u"kov_1"_s);
    QTRY_VERIFY(isShown(content, u"editorPanel"_s));
    QTRY_VERIFY(showing(named(content, u"editorPanel"_s), u"Selected"_s));
    QTRY_VERIFY(showing(named(content, u"editorPanel"_s), u"1 Kov"_s));
    QQuickItem *row = nullptr;
    for (QQuickItem *candidate : allNamed(content, u"settingsRow"_s))
        if (candidate->property("text").toString() == u"Connected apps"_s)
            row = candidate;
    click(window, row);
    QTRY_VERIFY(isShown(content, u"kovConnectionsPanel"_s));
    QTRY_VERIFY(isShown(content, u"grantSection"_s));

    // Access on, two repositories, three operations (reading the list of repositories off, creating on).
    click(window, named(content, u"accessToggle"_s));
    QTRY_COMPARE(allNamed(content, u"repositoryRow"_s).size(), 0);
    click(window, named(content, u"repositoriesDisclosure"_s));
    QTRY_COMPARE(allNamed(content, u"repositoryRow"_s).size(), 3);
    click(window, allNamed(content, u"repositoryRow"_s).at(0)); // octo/alpha: sorted
    click(window, allNamed(content, u"repositoryRow"_s).at(2)); // octo/gamma
    QCOMPARE(allNamed(content, u"operationToggle"_s).size(), 4);
    QQuickItem *createIssues = allNamed(content, u"operationToggle"_s).at(3);
    click(window, createIssues);
    // A tick redraws the toggle in place: the row the keyboard is on stays.
    QCOMPARE(allNamed(content, u"operationToggle"_s).at(3), createIssues);
    QVERIFY(createIssues->property("checked").toBool());
    click(window, allNamed(content, u"operationToggle"_s).at(0)); // list repositories off
    QTRY_VERIFY2(named(content, u"saveGrantButton"_s)->isEnabled(),
                 qPrintable(named(content, u"validationText"_s)->property("text").toString() + u" / "_s +
                            named(content, u"repositoriesDisclosure"_s)->property("text").toString()));
    click(window, named(content, u"saveGrantButton"_s));
    QTRY_VERIFY(isShown(content, u"removeAccessButton"_s));
    const auto sent =
        std::find_if(peer.routedRequests().begin(), peer.routedRequests().end(), [](const LoopbackPeer::Request &r) {
            return r.method == "PUT" && r.path.endsWith("/connections/conn_1");
        });
    QVERIFY(sent != peer.routedRequests().end());
    const QJsonObject body = QJsonDocument::fromJson(sent->body).object();
    QCOMPARE(strings(body.value(u"repositories"_s)), (QStringList{u"octo/alpha"_s, u"octo/gamma"_s}));
    QCOMPARE(strings(body.value(u"operations"_s)), (QStringList{u"list_issues"_s, u"get_issue"_s, u"create_issue"_s}));
    QVERIFY(!named(content, u"saveGrantButton"_s)->isEnabled());

    // All access: the grant sections give way to what the Kov can use.
    click(window, named(content, u"allChoice"_s));
    QTRY_VERIFY(isShown(content, u"implicitSection"_s));
    QCOMPARE(service.mode, u"all"_s);
    QVERIFY(!isShown(content, u"grantSection"_s));
    QVERIFY(showing(named(content, u"implicitSection"_s), u"octo-ada"_s));

    // Back in the editor, its row tells the new mode.
    model->panels()->pop();
    QTRY_VERIFY(isShown(content, u"editorPanel"_s));
    QTRY_VERIFY(showing(named(content, u"editorPanel"_s), u"All (writes ask first)"_s));

    // Disconnect, asked first.
    model->panels()->showAccountPanel(InspectorPanel::Kind::Connections);
    QTRY_VERIFY(isShown(content, u"disconnectButton"_s));
    click(window, named(content, u"disconnectButton"_s));
    QTRY_VERIFY(app->session() && !app->session()->connections()->connections()->connections().isEmpty());
    QVERIFY(QMetaObject::invokeMethod(named(content, u"disconnectDialog"_s), "confirmed"));
    QTRY_VERIFY(showing(named(content, u"connectionsPanel"_s), u"Disconnected octo-ada. Kovs can no longer use it."_s));
    QVERIFY(!service.connected);
    QTRY_VERIFY(isShown(content, u"emptyText"_s));

    // Neither the return address nor its code or state was ever logged.
    for (const QString &message : std::as_const(logged())) {
        QVERIFY2(!message.contains(u"code_secret"_s), qPrintable(message));
        QVERIFY2(!message.contains(u"st_secret"_s), qPrintable(message));
    }
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));

    // Signing out ends the account's work; what it cancelled ends on the next turns of the event loop, and
    // the sign-in screen's own request is answered before the app goes.
    app->signOut();
    QTRY_VERIFY(!app->session());
    QTRY_VERIFY(isShown(content, u"signInView"_s));
    QTRY_VERIFY(app->signIn()->hasConfig() && !app->signIn()->isLoadingConfig());
    kov::test::drainEventLoop();
}

} // namespace tst_connectionsflow

KOVS_TEST_MAIN(tst_connectionsflow::TestConnectionsFlow);
#include "tst_connectionsflow.moc"
