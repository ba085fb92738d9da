#include "account/systemwebauthenticator.h"
#include "account/webauthenticator.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fakemcpapi.h"
#include "fakewebauthenticator.h"
#include "mcp/mcpcallback.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcptexts.h"
#include "testmain.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tst_mcpconnectionsmodel {

struct FakeWebAuthenticatorRequest
{
    QUrl url;
    QString callbackScheme;
    kov::WebAuthenticator::CallbackFilter belongs;
};

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

McpTool tool(const QString &name)
{
    McpTool t;
    t.name = name;
    t.schemaHash = u"hash"_s;
    return t;
}

McpConnection connection(const QString &id, McpConnectionStatus status = McpConnectionStatus::connected,
                         McpAuthType authType = McpAuthType::oauth, qint64 toolCount = 2,
                         std::optional<QList<McpTool>> tools = std::nullopt)
{
    McpConnection c;
    c.id = id;
    c.displayName = u"Linear"_s;
    c.url = u"https://mcp.linear.example/mcp"_s;
    c.directoryId = u"linear"_s;
    c.authType = authType;
    c.status = status;
    c.toolCount = toolCount;
    c.createdAt = start;
    c.updatedAt = start;
    c.tools = std::move(tools);
    return c;
}

DirectoryServer server(const QString &id, DirectoryHealth health = DirectoryHealth::ok)
{
    DirectoryServer s;
    s.id = id;
    s.displayName = id;
    s.description = u"A server."_s;
    s.url = u"https://"_s + id + u".example/mcp"_s;
    s.authType = McpAuthType::oauth;
    s.health = health;
    return s;
}

McpDirectory directory(QList<DirectoryServer> servers)
{
    return {std::move(servers), false};
}

APIError serverError(APIErrorCode code, const QString &message = u"Request failed."_s)
{
    return APIError::server(code, message, std::nullopt, std::nullopt, 400, std::nullopt);
}

QStringList ids(const QList<McpConnection> &connections)
{
    QStringList list;
    for (const McpConnection &c : connections)
        list.append(c.id);
    return list;
}

struct Harness
{
    kov::test::FakeClock clock{start};
    std::shared_ptr<kov::test::FakeMcpAPI> api = std::make_shared<kov::test::FakeMcpAPI>();
    std::shared_ptr<kov::test::FakeWebAuthenticator> browser = std::make_shared<kov::test::FakeWebAuthenticator>();
    int sessionEnds = 0;
    std::unique_ptr<McpConnectionsModel> model;

    Harness()
    {
        McpConnectionsModel::Services services;
        services.api = api;
        services.authenticator = browser;
        services.callbackScheme = u"kovapp"_s;
        AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++sessionEnds; }));
        context.makeOperationId = [] { return u"op-1"_s; };
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        model = std::make_unique<McpConnectionsModel>(std::move(context), std::move(services));
    }

    void load(const McpDirectory &dir, const QList<McpConnection> &connections)
    {
        api->answer(u"mcpDirectory"_s, dir);
        api->answer(u"mcpConnections"_s, connections);
        kov::test::runTask(model->awaitLoad());
    }
};

using Script = std::function<void(Harness &)>;

// A browser that keeps every sign-in page open until the flow ends the wait: the flow's own deadline or
// the user's Cancel. Each request keeps its filter, so a test can hand it addresses.
class OpenBrowser : public WebAuthenticator
{
public:
    explicit OpenBrowser(Sleep sleep)
        : m_sleep(std::move(sleep))
    {}

    QList<FakeWebAuthenticatorRequest> requests;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs = {},
                                   CancelToken cancel = {}) override
    {
        requests.append({url, callbackScheme, belongs});
        co_await m_sleep(std::chrono::hours(24), cancel);
        throw WebAuthError::failed(u"closed"_s);
    }

private:
    Sleep m_sleep;
};

// The model over a fake clock and a browser that waits.
struct WaitingHarness
{
    kov::test::FakeClock clock{start};
    std::shared_ptr<kov::test::FakeMcpAPI> api = std::make_shared<kov::test::FakeMcpAPI>();
    std::shared_ptr<OpenBrowser> browser = std::make_shared<OpenBrowser>(clock.sleepFunction());
    std::unique_ptr<McpConnectionsModel> model;

    WaitingHarness()
    {
        McpConnectionsModel::Services services;
        services.api = api;
        services.authenticator = browser;
        services.callbackScheme = u"kovapp"_s;
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        model = std::make_unique<McpConnectionsModel>(std::move(context), std::move(services));
    }

    // Connecting the directory server `directoryId` creates `id`, which waits for its browser sign-in.
    QCoro::Task<bool> startSignIn(const QString &directoryId, const QString &id, int expiresInMinutes = 5)
    {
        McpConnection waiting = connection(id, McpConnectionStatus::needsAuth, McpAuthType::oauth);
        waiting.directoryId = directoryId;
        api->answer(u"createMcpConnection"_s, waiting);
        api->answer(u"startMcpAuth"_s, ConnectionStart{u"https://linear.example/authorize"_s, u"s-"_s + id,
                                                       clock.now().addSecs(expiresInMinutes * 60)});
        return model->awaitConnect(directoryId);
    }
};

using WhileWaiting = std::function<void(WaitingHarness &)>;

// The model over the desktop's browser sign-in, which shows one sign-in page at a time: a newer sign-in
// ends the one that waits.
struct DesktopBrowserHarness
{
    kov::test::FakeClock clock{start};
    std::shared_ptr<kov::test::FakeMcpAPI> api = std::make_shared<kov::test::FakeMcpAPI>();
    // What the opener calls should it learn later that the page did not open.
    std::function<void()> notOpened;
    std::shared_ptr<SystemWebAuthenticator> browser = std::make_shared<SystemWebAuthenticator>(
        [this](const QUrl &, std::function<void()> report) {
            notOpened = std::move(report);
            return true;
        },
        clock.sleepFunction());
    McpConnection waiting = connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::oauth);
    std::unique_ptr<McpConnectionsModel> model;

    DesktopBrowserHarness()
    {
        McpConnectionsModel::Services services;
        services.api = api;
        services.authenticator = browser;
        services.callbackScheme = u"kovapp"_s;
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        model = std::make_unique<McpConnectionsModel>(std::move(context), std::move(services));
        api->answer(u"createMcpConnection"_s, waiting);
        // A sign-in, then the one that signs in again.
        for (const QString &state : {u"s-m1"_s, u"s-m1-again"_s})
            api->answer(u"startMcpAuth"_s,
                        ConnectionStart{u"https://linear.example/authorize"_s, state, clock.now().addSecs(600)});
    }
};

} // namespace

class TestMcpConnectionsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callback_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<McpCallback>>("expected");

        const auto none = std::optional<McpCallback>();
        const auto complete = std::optional(McpCallback::complete(u"c"_s, u"s"_s, u"m1"_s));
        QTest::newRow("complete") << u"kovapp://mcp/complete?code=c&state=s&connection=m1"_s << complete;
        QTest::newRow("items in any order") << u"kovapp://mcp/complete?connection=m1&state=s&code=c"_s << complete;
        QTest::newRow("scheme and host in any case")
            << u"KovApp://MCP/complete/?code=c&state=s&connection=m1"_s << complete;
        QTest::newRow("another connection") << u"kovapp://mcp/complete?code=c&state=s&connection=m2"_s << none;
        QTest::newRow("another state") << u"kovapp://mcp/complete?code=c&state=t&connection=m1"_s << none;
        QTest::newRow("no connection") << u"kovapp://mcp/complete?code=c&state=s"_s << none;
        QTest::newRow("empty first code") << u"kovapp://mcp/complete?code=&code=c&state=s&connection=m1"_s << none;
        QTest::newRow("path compared exactly") << u"kovapp://mcp/Complete?code=c&state=s&connection=m1"_s << none;
        QTest::newRow("GitHub's host") << u"kovapp://connections/complete?code=c&state=s&connection=m1"_s << none;
        QTest::newRow("failed") << u"kovapp://mcp/none?status=failed&error=access_denied"_s
                                << std::optional(McpCallback::failed(u"access_denied"_s));
        QTest::newRow("failed in another case") << u"kovapp://mcp/NONE?status=failed"_s << none;
        QTest::newRow("status not failed") << u"kovapp://mcp/none?status=ok"_s << none;
    }

    void callback()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<McpCallback>, expected);
        QCOMPARE(McpCallback::parse(QUrl(address), u"kovapp"_s, u"s"_s, u"m1"_s), expected);
    }

    void failureMessage_data()
    {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<QString>() << u"Linear could not be connected. Try again."_s;
        QTest::newRow("access_denied") << std::optional(u"access_denied"_s)
                                       << u"Access to Linear was not granted. You can try again."_s;
        QTest::newRow("state_replayed") << std::optional(u"state_replayed"_s)
                                        << u"The sign-in took too long or was already used. Try again."_s;
        QTest::newRow("exchange_failed") << std::optional(u"exchange_failed"_s)
                                         << u"Linear did not accept the sign-in. Try again."_s;
        QTest::newRow("registration_failed")
            << std::optional(u"registration_failed"_s)
            << u"Linear does not let this app register for sign-in. Try again later."_s;
        QTest::newRow("unknown") << std::optional(u"Access_denied"_s) << u"Linear could not be connected. Try again."_s;
    }

    void failureMessage()
    {
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, expected);
        QCOMPARE(McpCallback::failureMessage(code, u"Linear"_s), expected);
    }

    void awaitToolsSendsOneRequestAtATime()
    {
        Harness h;
        h.load(directory({}), {connection(u"m1"_s)});
        h.api->hold(u"mcpConnection"_s);
        h.api->answer(u"mcpConnection"_s, connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::oauth, 1,
                                                     QList{tool(u"search"_s)}));
        QCoro::Task<> first = h.model->awaitTools(u"m1"_s);
        kov::test::runTask(h.model->awaitTools(u"m1"_s));
        QCOMPARE(h.api->callCount(u"mcpConnection"_s), 1);
        h.api->release(u"mcpConnection"_s);
        kov::test::runTask(std::move(first));
        QVERIFY(h.model->tool(u"m1"_s, u"linear__search"_s));

        // Loaded: nothing more is asked.
        kov::test::runTask(h.model->awaitTools(u"m1"_s));
        QCOMPARE(h.api->callCount(u"mcpConnection"_s), 1);
    }

    void awaitToolsTriesAgainAfterAFailure()
    {
        Harness h;
        h.api->fail(u"mcpConnection"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitTools(u"m9"_s));
        QVERIFY(h.model->errorMessage().isEmpty());
        h.api->answer(u"mcpConnection"_s,
                      connection(u"m9"_s, McpConnectionStatus::connected, McpAuthType::oauth, 0, QList<McpTool>()));
        kov::test::runTask(h.model->awaitTools(u"m9"_s));
        QCOMPARE(h.api->callCount(u"mcpConnection"_s), 2);
        // An unlisted connection the answer brings is listed now.
        QCOMPARE(ids(h.model->connections()), QStringList{u"m9"_s});
    }

    void toolLookup_data()
    {
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QString>("qualifiedName");
        QTest::addColumn<QString>("expected"); // empty: none

        QTest::newRow("by its own name after the server")
            << QStringList{u"search"_s, u"create"_s} << u"linear__create"_s << u"create"_s;
        QTest::newRow("the whole name wins over the shorter one")
            << QStringList{u"create"_s, u"linear__create"_s} << u"linear__create"_s << u"linear__create"_s;
        QTest::newRow("the longest ending wins")
            << QStringList{u"issue"_s, u"create__issue"_s} << u"linear__create__issue"_s << u"create__issue"_s;
        QTest::newRow("a suffix without the separator does not count")
            << QStringList{u"reate"_s} << u"linear__create"_s << QString();
        QTest::newRow("no such tool") << QStringList{u"search"_s} << u"linear__create"_s << QString();
    }

    void toolLookup()
    {
        QFETCH(QStringList, tools);
        QFETCH(QString, qualifiedName);
        QFETCH(QString, expected);

        QList<McpTool> list;
        for (const QString &name : tools)
            list.append(tool(name));
        Harness h;
        h.model->apply(connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::oauth, list.size(), list));
        h.model->apply(connection(u"m2"_s));
        const std::optional<McpTool> found = h.model->tool(u"m1"_s, qualifiedName);
        QCOMPARE(found ? found->name : QString(), expected);
        // Without a tool list, or for another connection, nothing.
        QVERIFY(!h.model->tool(u"m2"_s, qualifiedName));
        QVERIFY(!h.model->tool(u"m3"_s, qualifiedName));
    }

    void load()
    {
        Harness h;
        // First load: no directory, but the connections show.
        h.api->fail(u"mcpDirectory"_s, APIError::network(u"offline"_s));
        h.api->answer(u"mcpConnections"_s, QList{connection(u"b"_s), connection(u"a"_s)});
        kov::test::runTask(h.model->awaitLoad());
        QVERIFY(h.model->directoryUnavailable());
        QVERIFY(h.model->errorMessage().isEmpty());
        QVERIFY(h.model->hasLoaded());
        QCOMPARE(ids(h.model->connections()), (QStringList{u"a"_s, u"b"_s}));

        // A tool list held survives a list answer without one.
        h.model->apply(connection(u"a"_s, McpConnectionStatus::connected, McpAuthType::oauth, 1, QList{tool(u"x"_s)}));
        h.load(directory({server(u"linear"_s)}), {connection(u"a"_s), connection(u"b"_s)});
        QVERIFY(!h.model->directoryUnavailable());
        QVERIFY(h.model->tool(u"a"_s, u"s__x"_s));

        // A later directory failure keeps the directory loaded before.
        h.api->fail(u"mcpDirectory"_s, APIError::network(u"offline"_s));
        h.api->fail(u"mcpConnections"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitLoad());
        QVERIFY(!h.model->directoryUnavailable());
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(h.model->connections().size(), 2);

        // A directory answer that ends the session leaves everything else as it was.
        h.api->fail(u"mcpDirectory"_s, serverError(APIErrorCode::unauthorized));
        h.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        kov::test::runTask(h.model->awaitLoad());
        kov::test::drainEventLoop();
        QCOMPARE(h.sessionEnds, 1);
        QCOMPARE(h.model->connections().size(), 2);
    }

    void applyRules()
    {
        Harness h;
        McpConnection later = connection(u"a"_s);
        later.createdAt = start.addSecs(60);
        h.model->apply(later);
        h.model->apply(connection(u"b"_s));
        QCOMPARE(ids(h.model->connections()), (QStringList{u"b"_s, u"a"_s}));

        McpConnection older = connection(u"a"_s, McpConnectionStatus::error);
        older.updatedAt = start.addSecs(-1);
        h.model->apply(older);
        QCOMPARE(h.model->connections().at(1).status, McpConnectionStatus::connected);

        McpConnection moved = connection(u"a"_s, McpConnectionStatus::expired);
        moved.createdAt = start.addSecs(-600); // replaced where it stands, not moved
        h.model->apply(moved);
        QCOMPARE(ids(h.model->connections()), (QStringList{u"b"_s, u"a"_s}));
        QCOMPARE(h.model->connections().at(1).status, McpConnectionStatus::expired);

        h.model->apply(connection(u"b"_s, McpConnectionStatus::disabled));
        QCOMPARE(ids(h.model->connections()), QStringList{u"a"_s});
    }

    void connectOutcome_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<std::optional<McpApiKeyRequest>>("apiKeyRequest");
        QTest::addColumn<int>("browserOpened");
        QTest::addColumn<int>("loads");

        const auto noKey = std::optional<McpApiKeyRequest>();
        const auto created = [](McpConnection answer) {
            return Script([answer](Harness &h) { h.api->answer(u"createMcpConnection"_s, answer); });
        };
        const McpConnection waiting = connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::oauth);
        // The sign-in runs; `returned` is the address the browser comes back on.
        const auto signIn = [waiting](std::function<void(Harness &)> browser) {
            return Script([waiting, browser](Harness &h) {
                h.api->answer(u"createMcpConnection"_s, waiting);
                h.api->answer(u"startMcpAuth"_s,
                              ConnectionStart{u"https://linear.example/authorize"_s, u"s1"_s, start.addSecs(600)});
                browser(h);
            });
        };
        const QUrl completed(u"kovapp://mcp/complete?code=c1&state=s1&connection=m1"_s);
        const auto completes = [signIn, completed](std::function<void(Harness &)> completion) {
            return signIn([completed, completion](Harness &h) {
                h.browser->answer(completed);
                completion(h);
            });
        };

        QTest::newRow("connected at once, one tool")
            << created(connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::none, 1)) << true
            << u"Connected Linear. 1 tool found."_s << QString() << noKey << 0 << 0;
        QTest::newRow("connected at once, no tools")
            << created(connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::none, 0)) << true
            << u"Connected Linear. No tools found."_s << QString() << noKey << 0 << 0;
        QTest::newRow("asks for an API key")
            << created(connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey)) << true << QString()
            << QString() << std::optional(McpApiKeyRequest{u"m1"_s, u"Linear"_s}) << 0 << 0;
        QTest::newRow("a sign-in this app cannot do")
            << created(connection(u"m1"_s, McpConnectionStatus::expired, McpAuthType::none)) << true << QString()
            << u"Linear asked for a sign-in this app does not support."_s << noKey << 0 << 0;
        QTest::newRow("server in error") << created(connection(u"m1"_s, McpConnectionStatus::error)) << true
                                         << QString() << explanation(McpConnectionStatus::error).value() << noKey << 0
                                         << 0;
        QTest::newRow("signed in") << completes([](Harness &h) {
            h.api->answer(u"completeMcpAuth"_s,
                          connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::oauth, 3));
        }) << true << u"Connected Linear. 3 tools found."_s
                                   << QString() << noKey << 1 << 0;
        QTest::newRow("signed in but still not connected") << completes([](Harness &h) {
            h.api->answer(u"completeMcpAuth"_s, connection(u"m1"_s, McpConnectionStatus::expired));
        }) << true << QString() << explanation(McpConnectionStatus::expired).value()
                                                           << noKey << 1 << 0;
        QTest::newRow("completion exchange failed") << completes([](Harness &h) {
            h.api->fail(u"completeMcpAuth"_s, serverError(APIErrorCode::validationFailed, u"exchange_failed x"_s));
        }) << true << QString() << u"Linear did not accept the sign-in. Try again."_s
                                                    << noKey << 1 << 0;
        QTest::newRow("completion with a known validation code") << completes([](Harness &h) {
            h.api->fail(u"completeMcpAuth"_s, serverError(APIErrorCode::validationFailed, u"mcp_unreachable: down"_s));
        }) << true << QString() << serverError(APIErrorCode::validationFailed, u"mcp_unreachable: down"_s).userMessage()
                                                                 << noKey << 1 << 0;
        QTest::newRow("completion offline")
            << completes([](Harness &h) { h.api->fail(u"completeMcpAuth"_s, APIError::network(u"offline"_s)); }) << true
            << QString() << APIError::network(u"offline"_s).userMessage() << noKey << 1 << 0;
        QTest::newRow("browser closed") << signIn([](Harness &h) { h.browser->fail(WebAuthError::cancelled()); })
                                        << true << u"Sign-in cancelled. Linear is not connected yet."_s << QString()
                                        << noKey << 1 << 0;
        QTest::newRow("browser failed") << signIn([](Harness &h) { h.browser->fail(WebAuthError::failed(u"gone"_s)); })
                                        << true << QString() << u"The browser sign-in did not finish. Try again."_s
                                        << noKey << 1 << 0;
        QTest::newRow("browser ended by the service")
            << signIn([](Harness &h) { h.browser->fail(APIError::network(u"offline"_s)); }) << true << QString()
            << APIError::network(u"offline"_s).userMessage() << noKey << 1 << 0;
        QTest::newRow("another connection's return")
            << signIn([](Harness &h) {
                   h.browser->answer(QUrl(u"kovapp://mcp/complete?code=c1&state=s1&connection=m2"_s));
               })
            << true << QString()
            << u"The sign-in did not come back the way this app expected. Nothing was connected. Try again."_s << noKey
            << 1 << 0;
        QTest::newRow("server refused access") << signIn([](Harness &h) {
            h.browser->answer(QUrl(u"kovapp://mcp/none?status=failed&error=access_denied"_s));
            h.api->answer(u"mcpDirectory"_s, directory({server(u"linear"_s)}));
            h.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        }) << true << QString() << u"Access to Linear was not granted. You can try again."_s
                                               << noKey << 1 << 1;
        QTest::newRow("sign-in page refused") << Script([waiting](Harness &h) {
            h.api->answer(u"createMcpConnection"_s, waiting);
            h.api->answer(u"startMcpAuth"_s,
                          ConnectionStart{u"ftp://localhost/authorize"_s, u"s1"_s, start.addSecs(600)});
        }) << true << QString() << u"The server sent a sign-in address this app will not open."_s
                                              << noKey << 0 << 0;
        QTest::newRow("limit of servers") << Script([](Harness &h) {
            h.api->fail(u"createMcpConnection"_s, serverError(APIErrorCode::limitReached));
        }) << false << QString() << u"You can connect at most 20 servers. Disconnect one first."_s
                                          << noKey << 0 << 0;
        QTest::newRow("already connected elsewhere")
            << Script([](Harness &h) { h.api->fail(u"createMcpConnection"_s, serverError(APIErrorCode::conflict)); })
            << false << QString() << u"This server is already connected."_s << noKey << 0 << 0;
        QTest::newRow("gone from the directory")
            << Script([](Harness &h) { h.api->fail(u"createMcpConnection"_s, serverError(APIErrorCode::notFound)); })
            << false << QString() << u"This server is not in the directory any more. Reload the list."_s << noKey << 0
            << 0;
    }

    void connectOutcome()
    {
        QFETCH(Script, script);
        QFETCH(bool, result);
        QFETCH(QString, notice);
        QFETCH(QString, errorMessage);
        QFETCH(std::optional<McpApiKeyRequest>, apiKeyRequest);
        QFETCH(int, browserOpened);
        QFETCH(int, loads);

        Harness h;
        script(h);
        QCOMPARE(kov::test::runTask(h.model->awaitConnect(u"linear"_s)), result);
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QCOMPARE(h.model->apiKeyRequest(), apiKeyRequest);
        QCOMPARE(h.browser->requests().size(), browserOpened);
        QCOMPARE(h.api->callCount(u"mcpConnections"_s), loads);

        const auto create = h.api->callsOf(u"createMcpConnection"_s);
        QCOMPARE(create.size(), 1);
        QCOMPARE(create.first().arguments.value(u"directoryId"_s).toString(), u"linear"_s);
        QCOMPARE(create.first().arguments.value(u"operationId"_s).toString(), u"op-1"_s);
        QVERIFY(create.first().arguments.value(u"url"_s).isNull());
        if (result)
            QVERIFY(h.model->connections().size() <= 1);
        if (browserOpened) {
            const auto &request = h.browser->requests().first();
            QCOMPARE(request.callbackScheme, u"kovapp"_s);
            QVERIFY(request.belongs(QUrl(u"kovapp://mcp/complete?code=c&state=s1&connection=m1"_s)));
            QVERIFY(!request.belongs(QUrl(u"kovapp://mcp/complete?code=c&state=s1&connection=m2"_s)));
        }
        if (const auto sent = h.api->callsOf(u"completeMcpAuth"_s); !sent.isEmpty()) {
            QCOMPARE(sent.first().arguments.value(u"connectionId"_s).toString(), u"m1"_s);
            QCOMPARE(sent.first().arguments.value(u"code"_s).toString(), u"c1"_s);
            QCOMPARE(sent.first().arguments.value(u"state"_s).toString(), u"s1"_s);
        }
    }

    void connectSendsNothing_data()
    {
        QTest::addColumn<Script>("script");

        QTest::newRow("already connected") << Script([](Harness &h) { h.model->apply(connection(u"m1"_s)); });
        QTest::newRow("degraded server") << Script(
            [](Harness &h) { h.load(directory({server(u"linear"_s, DirectoryHealth::degraded)}), {}); });
    }

    void connectSendsNothing()
    {
        QFETCH(Script, script);
        Harness h;
        script(h);
        const qsizetype before = h.api->callCount(u"createMcpConnection"_s);
        QCOMPARE(kov::test::runTask(h.model->awaitConnect(u"linear"_s)), false);
        QCOMPARE(h.api->callCount(u"createMcpConnection"_s), before);
    }

    void connectWhileTheSameConnectRuns()
    {
        Harness h;
        h.api->hold(u"createMcpConnection"_s);
        h.api->answer(u"createMcpConnection"_s, connection(u"m1"_s));
        QCoro::Task<bool> first = h.model->awaitConnect(u"linear"_s);
        QCOMPARE(kov::test::runTask(h.model->awaitConnect(u"linear"_s)), false);
        QCOMPARE(h.api->callCount(u"createMcpConnection"_s), 1);
        h.api->release(u"createMcpConnection"_s);
        QVERIFY(kov::test::runTask(std::move(first)));
        QCOMPARE(h.model->notice(), u"Connected Linear. 2 tools found."_s);
    }

    void connectAsksForAServerTheDirectoryDoesNotList()
    {
        Harness h;
        h.load(directory({server(u"notion"_s)}), {});
        h.api->answer(u"createMcpConnection"_s, connection(u"m1"_s));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)));
        QCOMPARE(h.api->callCount(u"createMcpConnection"_s), 1);
    }

    void failedReturnNamingAConnection_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("names this connection") << u"kovapp://mcp/none?status=failed&connection=m1&error=x"_s << true;
        QTest::newRow("names another connection") << u"kovapp://mcp/none?status=failed&connection=m2"_s << false;
        QTest::newRow("names an empty connection") << u"kovapp://mcp/none?status=failed&connection="_s << false;
        QTest::newRow("names none") << u"kovapp://mcp/none?status=failed"_s << true;
    }

    void failedReturnNamingAConnection()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(McpCallback::parse(QUrl(address), u"kovapp"_s, u"s"_s, u"m1"_s).has_value(), accepted);
    }

    void description_data()
    {
        QTest::addColumn<std::optional<McpCallback>>("callback");
        QTest::addColumn<QString>("text");
        QTest::newRow("complete hides code and state")
            << std::optional(McpCallback::complete(u"secret-code"_s, u"secret-state"_s, u"m1"_s))
            << u"McpCallback.complete(code: [hidden], connection: m1)"_s;
        QTest::newRow("failed with a code")
            << std::optional(McpCallback::failed(u"access_denied"_s)) << u"McpCallback.failed(access_denied)"_s;
        QTest::newRow("failed without a code")
            << std::optional(McpCallback::failed(std::nullopt)) << u"McpCallback.failed(none)"_s;
    }

    void description()
    {
        QFETCH(std::optional<McpCallback>, callback);
        QFETCH(QString, text);
        QCOMPARE(callback->description(), text);
        QString logged;
        QDebug(&logged) << *callback;
        QCOMPARE(logged.trimmed(), text);
    }

    void validateApiKey_data()
    {
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem"); // empty: none
        const QString noHeader = u"Enter the header name the server expects, for example X-API-Key."_s;
        const QString badHeader = u"A header name can have only letters, digits, hyphens and underscores."_s;
        const QString noKey = u"Enter the key."_s;
        QTest::newRow("fine") << u"X-API-Key"_s << u"k"_s << QString();
        QTest::newRow("blanks around the header") << u"  X-API-Key \n"_s << u"k"_s << QString();
        QTest::newRow("blank header") << u"  "_s << u"k"_s << noHeader;
        QTest::newRow("blank inside") << u"X API"_s << u"k"_s << badHeader;
        QTest::newRow("dot") << u"X.Key"_s << u"k"_s << badHeader;
        QTest::newRow("letter outside A to Z") << u"X-Schl\u00fcssel"_s << u"k"_s << badHeader;
        QTest::newRow("header first") << u""_s << u""_s << noHeader;
        QTest::newRow("blank key") << u"X-API-Key"_s << u" \t"_s << noKey;
        QTest::newRow("key with blanks around") << u"X-API-Key"_s << u" k "_s << QString();
    }

    void validateApiKey()
    {
        QFETCH(QString, headerName);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        QCOMPARE(McpConnectionsModel::validateApiKey(headerName, value).value_or(QString()), problem);
    }

    void messageByContext_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<McpConnectionsModel::Context>("context");
        QTest::addColumn<QString>("sentence");
        using C = McpConnectionsModel::Context;
        const auto server = [](APIErrorCode code) { return Failure{serverError(code), {}, Failure::Kind::service}; };
        const QString own = serverError(APIErrorCode::notFound).userMessage();
        QTest::newRow("not found, general") << server(APIErrorCode::notFound) << C::general << own;
        QTest::newRow("not found, create") << server(APIErrorCode::notFound) << C::create
                                           << u"This server is not in the directory any more. Reload the list."_s;
        QTest::newRow("not found, refresh")
            << server(APIErrorCode::notFound) << C::refresh << u"This server is not connected any more."_s;
        QTest::newRow("limit, create") << server(APIErrorCode::limitReached) << C::create
                                       << u"You can connect at most 20 servers. Disconnect one first."_s;
        QTest::newRow("limit, refresh") << server(APIErrorCode::limitReached) << C::refresh
                                        << serverError(APIErrorCode::limitReached).userMessage();
        QTest::newRow("conflict, create")
            << server(APIErrorCode::conflict) << C::create << u"This server is already connected."_s;
        QTest::newRow("conflict, refresh")
            << server(APIErrorCode::conflict) << C::refresh << u"Sign in again before you refresh this server."_s;
        QTest::newRow("conflict, general")
            << server(APIErrorCode::conflict) << C::general << serverError(APIErrorCode::conflict).userMessage();
        QTest::newRow("offline, create") << Failure{APIError::network(u"offline"_s), {}, Failure::Kind::service}
                                         << C::create << APIError::network(u"offline"_s).userMessage();
    }

    void messageByContext()
    {
        QFETCH(Failure, failure);
        QFETCH(McpConnectionsModel::Context, context);
        QFETCH(QString, sentence);
        QCOMPARE(McpConnectionsModel::message(failure, context), sentence);
    }

    void connectByAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("sentUrl"); // empty: nothing sent
        QTest::addColumn<QVariant>("sentName");
        QTest::addColumn<QString>("errorMessage");
        const QString bad = u"Enter the full address of the server, for example https://mcp.example.com/mcp."_s;
        const QString secret = u"Leave the user name and password out of the address. If the server needs a key, "
                               u"it asks for one after you connect."_s;
        QTest::newRow("https, trimmed") << u"  https://mcp.acme.example/mcp \n"_s << u" Acme "_s
                                        << u"https://mcp.acme.example/mcp"_s << QVariant(u"Acme"_s) << QString();
        QTest::newRow("another scheme sent unchanged") << u"http://mcp.acme.example/mcp"_s << QString()
                                                       << u"http://mcp.acme.example/mcp"_s << QVariant() << QString();
        QTest::newRow("blank name sent as absent")
            << u"https://mcp.acme.example"_s << u"   "_s << u"https://mcp.acme.example"_s << QVariant() << QString();
        QTest::newRow("no scheme") << u"mcp.acme.example/mcp"_s << QString() << QString() << QVariant() << bad;
        QTest::newRow("no host") << u"https:///mcp"_s << QString() << QString() << QVariant() << bad;
        QTest::newRow("user and password")
            << u"https://user:secret@mcp.acme.example/mcp"_s << QString() << QString() << QVariant() << secret;
        QTest::newRow("user only") << u"https://user@mcp.acme.example/mcp"_s << QString() << QString() << QVariant()
                                   << secret;
    }

    void connectByAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, displayName);
        QFETCH(QString, sentUrl);
        QFETCH(QVariant, sentName);
        QFETCH(QString, errorMessage);

        Harness h;
        h.model->apply(connection(u"m0"_s));
        h.api->answer(u"createMcpConnection"_s,
                      connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::none, 1));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)) == false); // already connected: a notice stays
        h.model->clearMessages();
        kov::test::runTask(h.model->awaitReconnect(connection(u"m0"_s)));
        QVERIFY(h.model->justConnected());

        const bool result = kov::test::runTask(h.model->awaitConnectAddress(url, displayName));
        QCOMPARE(result, !sentUrl.isEmpty());
        QCOMPARE(h.model->errorMessage(), errorMessage);
        const auto sent = h.api->callsOf(u"createMcpConnection"_s);
        QCOMPARE(sent.size(), sentUrl.isEmpty() ? 0 : 1);
        if (sentUrl.isEmpty()) {
            QVERIFY(h.model->notice().isEmpty());
            QVERIFY(h.model->justConnected()); // a refused address leaves it
            return;
        }
        QCOMPARE(sent.first().arguments.value(u"url"_s).toString(), sentUrl);
        QVERIFY(sent.first().arguments.value(u"directoryId"_s).isNull());
        const QJsonValue name = sent.first().arguments.value(u"displayName"_s);
        if (sentName.isValid())
            QCOMPARE(name.toString(), sentName.toString());
        else
            QVERIFY(name.isNull()); // absent
        QVERIFY(h.model->connecting().isEmpty());
    }

    // The form's key goes only to the server it was typed for.
    void apiKeyForm()
    {
        Harness h;
        h.api->answer(u"createMcpConnection"_s,
                      connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)));
        QCOMPARE(h.model->apiKeyServerName(), u"Linear"_s);

        // A problem in the form: nothing sent, the sentence shown.
        QVERIFY(!kov::test::runTask(h.model->awaitSubmitApiKey(u"X API"_s, u"k"_s)));
        QCOMPARE(h.model->apiKeyError(), u"A header name can have only letters, digits, hyphens and underscores."_s);
        QCOMPARE(h.api->callCount(u"setMcpApiKey"_s), 0);

        // The form opens for another server: the key typed so far is gone.
        h.model->setApiKeyText(u"secret-for-m1"_s);
        McpConnection other = connection(u"m2"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey);
        other.directoryId = u"notion"_s;
        other.displayName = u"Notion"_s;
        h.api->answer(u"createMcpConnection"_s, other);
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"notion"_s)));
        QCOMPARE(h.model->apiKeyRequest(), std::optional(McpApiKeyRequest{u"m2"_s, u"Notion"_s}));
        QVERIFY(h.model->apiKeyText().isEmpty());
        QVERIFY(h.model->apiKeyError().isEmpty()); // a new form starts clean

        // Disconnecting the form's server closes it and drops the key.
        h.model->setApiKeyText(u"secret-for-m2"_s);
        h.api->succeed(u"deleteMcpConnection"_s);
        QVERIFY(kov::test::runTask(h.model->awaitDisconnect(other)));
        QVERIFY(!h.model->apiKeyRequest());
        QVERIFY(h.model->apiKeyText().isEmpty());
        QCOMPARE(h.model->notice(), u"Disconnected Notion. No Kov can use its tools now."_s);

        // Cancel drops it too.
        kov::test::runTask(
            h.model->awaitReconnect(connection(u"m1"_s, McpConnectionStatus::expired, McpAuthType::apiKey)));
        h.model->setApiKeyText(u"typed"_s);
        h.model->cancelApiKey();
        QVERIFY(!h.model->apiKeyRequest());
        QVERIFY(h.model->apiKeyText().isEmpty());
    }

    // While a key is sent, the form is opened for another server; the answer closes only its own form.
    void apiKeyAnswerClosesOnlyItsOwnForm_data()
    {
        QTest::addColumn<bool>("formChangesHands");
        QTest::addColumn<std::optional<McpApiKeyRequest>>("formAfter");
        QTest::newRow("same form") << false << std::optional<McpApiKeyRequest>();
        QTest::newRow("another server's form") << true << std::optional(McpApiKeyRequest{u"m2"_s, u"Notion"_s});
    }

    void apiKeyAnswerClosesOnlyItsOwnForm()
    {
        QFETCH(bool, formChangesHands);
        QFETCH(std::optional<McpApiKeyRequest>, formAfter);

        Harness h;
        h.api->answer(u"createMcpConnection"_s,
                      connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)));
        h.api->hold(u"setMcpApiKey"_s);
        h.api->answer(u"setMcpApiKey"_s, connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::apiKey, 1));
        QCoro::Task<bool> sending = h.model->awaitSubmitApiKey(u" X-API-Key "_s, u" key "_s);
        QVERIFY(h.model->isSavingApiKey());
        QVERIFY(!kov::test::runTask(h.model->awaitSubmitApiKey(u"X-API-Key"_s, u"again"_s))); // one at a time
        if (formChangesHands) {
            McpConnection other = connection(u"m2"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey);
            other.directoryId = u"notion"_s;
            other.displayName = u"Notion"_s;
            h.api->answer(u"createMcpConnection"_s, other);
            QVERIFY(kov::test::runTask(h.model->awaitConnect(u"notion"_s)));
        }
        h.api->release(u"setMcpApiKey"_s);
        QVERIFY(kov::test::runTask(std::move(sending)));
        QCOMPARE(h.model->apiKeyRequest(), formAfter);
        QVERIFY(!h.model->isSavingApiKey());
        QCOMPARE(h.model->notice(), u"Connected Linear. 1 tool found."_s);
        QCOMPARE(h.model->justConnected()->id, u"m1"_s);

        const auto sent = h.api->callsOf(u"setMcpApiKey"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().arguments.value(u"connectionId"_s).toString(), u"m1"_s);
        QCOMPARE(sent.first().arguments.value(u"headerName"_s).toString(), u"X-API-Key"_s);
        QCOMPARE(sent.first().arguments.value(u"value"_s).toString(), u" key "_s);
    }

    void apiKeyRefused()
    {
        Harness h;
        h.api->answer(u"createMcpConnection"_s,
                      connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)));
        h.api->fail(u"setMcpApiKey"_s, serverError(APIErrorCode::validationFailed, u"Bad key."_s));
        QVERIFY(!kov::test::runTask(h.model->awaitSubmitApiKey(u"X-API-Key"_s, u"k"_s)));
        QCOMPARE(h.model->apiKeyError(), serverError(APIErrorCode::validationFailed, u"Bad key."_s).userMessage());
        QVERIFY(h.model->apiKeyRequest()); // the form stays open
        QVERIFY(!h.model->isSavingApiKey());
    }

    void refreshReviewDisconnect_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<QStringList>("listed");

        const McpConnection answered = connection(u"m1"_s, McpConnectionStatus::error, McpAuthType::oauth, 4);
        QTest::newRow("refresh") << u"refresh"_s << Script([answered](Harness &h) {
            h.api->answer(u"refreshMcpConnection"_s, answered);
        }) << u"Refreshed Linear. 4 tools found."_s
                                 << QString() << QStringList{u"m1"_s};
        QTest::newRow("refresh, sign in first")
            << u"refresh"_s
            << Script([](Harness &h) { h.api->fail(u"refreshMcpConnection"_s, serverError(APIErrorCode::conflict)); })
            << QString() << u"Sign in again before you refresh this server."_s << QStringList{u"m1"_s};
        QTest::newRow("review") << u"review"_s
                                << Script([answered](Harness &h) { h.api->answer(u"reviewMcpConnection"_s, answered); })
                                << u"Reviewed Linear. Its tools are up to date."_s << QString() << QStringList{u"m1"_s};
        QTest::newRow("review, gone") << u"review"_s << Script([](Harness &h) {
            h.api->fail(u"reviewMcpConnection"_s, serverError(APIErrorCode::notFound));
        }) << QString() << u"This server is not connected any more."_s
                                      << QStringList{u"m1"_s};
        QTest::newRow("disconnect") << u"disconnect"_s
                                    << Script([](Harness &h) { h.api->succeed(u"deleteMcpConnection"_s); })
                                    << u"Disconnected Linear. No Kov can use its tools now."_s << QString()
                                    << QStringList();
        QTest::newRow("disconnect, already gone")
            << u"disconnect"_s
            << Script([](Harness &h) { h.api->fail(u"deleteMcpConnection"_s, serverError(APIErrorCode::notFound)); })
            << u"Disconnected Linear. No Kov can use its tools now."_s << QString() << QStringList();
        QTest::newRow("disconnect, conflict")
            << u"disconnect"_s
            << Script([](Harness &h) { h.api->fail(u"deleteMcpConnection"_s, serverError(APIErrorCode::conflict)); })
            << u"Connected Linear. 2 tools found."_s // kept until a disconnect succeeds
            << serverError(APIErrorCode::conflict).userMessage() << QStringList{u"m1"_s};
    }

    void refreshReviewDisconnect()
    {
        QFETCH(QString, operation);
        QFETCH(Script, script);
        QFETCH(QString, notice);
        QFETCH(QString, errorMessage);
        QFETCH(QStringList, listed);

        Harness h;
        h.api->answer(u"createMcpConnection"_s, connection(u"m1"_s));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)));
        QVERIFY(h.model->justConnected());
        script(h);
        const McpConnection c = connection(u"m1"_s);
        if (operation == u"refresh"_s)
            kov::test::runTask(h.model->awaitRefresh(c));
        else if (operation == u"review"_s)
            kov::test::runTask(h.model->awaitReview(c));
        else
            QCOMPARE(kov::test::runTask(h.model->awaitDisconnect(c)), listed.isEmpty());
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QCOMPARE(ids(h.model->connections()), listed);
        // The connection just connected goes only with the connection itself.
        QCOMPARE(h.model->justConnected().has_value(), !listed.isEmpty());
        QVERIFY(h.model->refreshing().isEmpty());
        QVERIFY(h.model->disconnecting().isEmpty());
    }

    // The card that follows a new connection goes once that server needs a new sign-in, however the news
    // comes (a live event, a load); a server that only failed its last contact keeps it.
    void justConnectedGoesWithTheSignIn_data()
    {
        QTest::addColumn<McpConnectionStatus>("status");
        QTest::addColumn<bool>("byLoad");
        QTest::addColumn<bool>("kept");
        QTest::newRow("expired, live") << McpConnectionStatus::expired << false << false;
        QTest::newRow("needs sign-in, live") << McpConnectionStatus::needsAuth << false << false;
        QTest::newRow("expired, loaded") << McpConnectionStatus::expired << true << false;
        QTest::newRow("failed contact, live") << McpConnectionStatus::error << false << true;
    }
    void justConnectedGoesWithTheSignIn()
    {
        QFETCH(McpConnectionStatus, status);
        QFETCH(bool, byLoad);
        QFETCH(bool, kept);
        Harness h;
        h.api->answer(u"createMcpConnection"_s, connection(u"m1"_s));
        QVERIFY(kov::test::runTask(h.model->awaitConnect(u"linear"_s)));
        QVERIFY(h.model->justConnected());
        McpConnection changed = connection(u"m1"_s, status);
        changed.updatedAt = changed.updatedAt.addSecs(60);
        if (byLoad) {
            h.load(McpDirectory{{server(u"linear"_s)}, true}, {changed});
        } else {
            h.model->apply(changed);
        }
        QCOMPARE(h.model->connections().first().status, status);
        QCOMPARE(h.model->justConnected().has_value(), kept);
    }

    void refreshAndReviewRunSideBySide()
    {
        Harness h;
        h.api->hold(u"refreshMcpConnection"_s);
        h.api->hold(u"reviewMcpConnection"_s);
        h.api->answer(u"refreshMcpConnection"_s, connection(u"m1"_s));
        h.api->answer(u"reviewMcpConnection"_s, connection(u"m1"_s));
        QCoro::Task<> refreshing = h.model->awaitRefresh(connection(u"m1"_s));
        QCoro::Task<> reviewing = h.model->awaitReview(connection(u"m1"_s));
        QCOMPARE(h.model->refreshing(), (QSet<QString>{u"m1"_s, u"review:m1"_s}));
        kov::test::runTask(h.model->awaitRefresh(connection(u"m1"_s)));
        kov::test::runTask(h.model->awaitReview(connection(u"m1"_s)));
        QCOMPARE(h.api->callCount(u"refreshMcpConnection"_s), 1);
        QCOMPARE(h.api->callCount(u"reviewMcpConnection"_s), 1);
        h.api->release(u"refreshMcpConnection"_s);
        h.api->release(u"reviewMcpConnection"_s);
        kov::test::runTask(std::move(refreshing));
        kov::test::runTask(std::move(reviewing));
        QVERIFY(h.model->refreshing().isEmpty());
    }

    // The browser step ends at the sign-in's expiry, at the user's Cancel, or on its own return. What it says
    // stays while another server connects, and goes once the service says this one is connected after all (its
    // page was finished later): the sentence is no longer true.
    void browserWait_data()
    {
        QTest::addColumn<WhileWaiting>("whileWaiting");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("errorMessage");

        QTest::newRow("the sign-in expires") << WhileWaiting([](WaitingHarness &h) {
            h.clock.advance(std::chrono::minutes(5) - std::chrono::milliseconds(1));
            QVERIFY(h.model->isWaitingForBrowser());
            h.clock.advance(std::chrono::milliseconds(1));
        }) << QString() << u"The browser sign-in did not finish. Try again."_s;
        QTest::newRow("the user cancels") << WhileWaiting([](WaitingHarness &h) { h.model->cancelSignIn(); })
                                          << u"Sign-in cancelled. Linear is not connected yet."_s << QString();
        QTest::newRow("a failure naming no connection, one sign-in waiting") << WhileWaiting([](WaitingHarness &h) {
            QVERIFY(h.browser->requests.first().belongs(QUrl(u"kovapp://mcp/none?status=failed"_s)));
            h.model->cancelSignIn();
        }) << u"Sign-in cancelled. Linear is not connected yet."_s << QString();
    }

    void browserWait()
    {
        QFETCH(WhileWaiting, whileWaiting);
        QFETCH(QString, notice);
        QFETCH(QString, errorMessage);

        WaitingHarness h;
        QCoro::Task<bool> flow = h.startSignIn(u"linear"_s, u"m1"_s);
        kov::test::drainEventLoop();
        QVERIFY(h.model->isWaitingForBrowser());
        QVERIFY(h.model->isConnecting());
        whileWaiting(h);
        QVERIFY(kov::test::runTask(std::move(flow)));
        kov::test::drainEventLoop();
        QVERIFY(!h.model->isWaitingForBrowser());
        QVERIFY(!h.model->isConnecting());
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QCOMPARE(h.clock.pendingSleeps(), 0);
        // The connection stays listed as the service made it.
        QCOMPARE(ids(h.model->connections()), QStringList{u"m1"_s});
        h.model->cancelSignIn(); // after the flow: nothing
        QCOMPARE(h.model->notice(), notice);

        h.model->apply(connection(u"m2"_s, McpConnectionStatus::connected, McpAuthType::oauth));
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        h.model->apply(connection(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::oauth));
        QCOMPARE(h.model->errorMessage(), errorMessage);
        h.model->apply(connection(u"m1"_s, McpConnectionStatus::connected, McpAuthType::oauth));
        QCOMPARE(h.model->notice(), QString());
        QCOMPARE(h.model->errorMessage(), QString());
    }

    // Two sign-ins wait: a failure that names no connection could be either's, so neither takes it.
    void failureNamingNoConnectionWithTwoSignIns()
    {
        WaitingHarness h;
        QCoro::Task<bool> first = h.startSignIn(u"linear"_s, u"m1"_s);
        QCoro::Task<bool> second = h.startSignIn(u"notion"_s, u"m2"_s);
        kov::test::drainEventLoop();
        QCOMPARE(h.browser->requests.size(), 2);
        const QUrl anonymous(u"kovapp://mcp/none?status=failed&error=access_denied"_s);
        for (const auto &request : std::as_const(h.browser->requests))
            QVERIFY(!request.belongs(anonymous));
        // One that names its connection still reaches that sign-in only.
        const QUrl named(u"kovapp://mcp/none?status=failed&connection=m2"_s);
        QVERIFY(!h.browser->requests.at(0).belongs(named));
        QVERIFY(h.browser->requests.at(1).belongs(named));
        h.model->cancelSignIn();
        QVERIFY(kov::test::runTask(std::move(first)));
        QVERIFY(kov::test::runTask(std::move(second)));
        kov::test::drainEventLoop();
        QVERIFY(!h.model->isWaitingForBrowser());
    }

    // "Sign in again" on a server whose sign-in waits: the newer sign-in takes the older one's place, which
    // ends quietly, and the newer one can still be cancelled.
    void signingInAgainWhileASignInWaits()
    {
        DesktopBrowserHarness h;
        QCoro::Task<bool> first = h.model->awaitConnect(u"linear"_s);
        kov::test::drainEventLoop();
        QVERIFY(h.model->isWaitingForBrowser());
        QCoro::Task<> again = h.model->awaitReconnect(h.waiting);
        QVERIFY(kov::test::runTask(std::move(first)));
        kov::test::drainEventLoop();
        QVERIFY(h.browser->isWaiting());
        QVERIFY(h.model->isWaitingForBrowser());
        QCOMPARE(h.model->connecting(), QSet<QString>{u"reconnect:m1"_s});
        QCOMPARE(h.model->notice(), QString());
        QCOMPARE(h.model->errorMessage(), QString());

        h.model->cancelSignIn();
        kov::test::runTask(std::move(again));
        kov::test::drainEventLoop();
        QVERIFY(!h.browser->isWaiting());
        QVERIFY(!h.model->isWaitingForBrowser());
        QVERIFY(!h.model->isConnecting());
        QCOMPARE(h.model->notice(), u"Sign-in cancelled. Linear is not connected yet."_s);
        QCOMPARE(h.clock.pendingSleeps(), 0);
    }

    // The desktop had no browser to hand the sign-in page to: the connect ends at once, not at the expiry.
    void theSignInPageDidNotOpen()
    {
        DesktopBrowserHarness h;
        QCoro::Task<bool> flow = h.model->awaitConnect(u"linear"_s);
        kov::test::drainEventLoop();
        QVERIFY(h.model->isWaitingForBrowser());
        h.notOpened();
        kov::test::drainEventLoop();
        QVERIFY(!h.model->isConnecting());
        QVERIFY(!h.model->isWaitingForBrowser());
        QCOMPARE(h.model->errorMessage(), u"The browser sign-in did not finish. Try again."_s);
        QVERIFY(kov::test::runTask(std::move(flow)));
        QCOMPARE(h.clock.pendingSleeps(), 0);
    }

    void connectAListedServer_data()
    {
        QTest::addColumn<DirectoryHealth>("health");
        QTest::addColumn<bool>("alreadyConnected");
        QTest::addColumn<int>("sent");
        QTest::newRow("connectable") << DirectoryHealth::ok << false << 1;
        QTest::newRow("degraded") << DirectoryHealth::degraded << false << 0;
        QTest::newRow("already connected") << DirectoryHealth::ok << true << 0;
    }

    void connectAListedServer()
    {
        QFETCH(DirectoryHealth, health);
        QFETCH(bool, alreadyConnected);
        QFETCH(int, sent);
        Harness h;
        if (alreadyConnected)
            h.model->apply(connection(u"m0"_s));
        h.api->answer(u"createMcpConnection"_s, connection(u"m1"_s));
        h.model->connect(server(u"linear"_s, health));
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(u"createMcpConnection"_s), sent);
        QVERIFY(h.model->connecting().isEmpty());
    }

    void sceneModel()
    {
        McpConnection later = connection(u"b"_s);
        later.createdAt = start.addSecs(60);
        McpConnectionsModel model(std::make_shared<kov::test::FakeMcpAPI>(),
                                  McpDirectory{{server(u"linear"_s), server(u"notion"_s)}, true},
                                  {later, connection(u"a"_s)}, connection(u"a"_s));
        QVERIFY(model.hasLoaded());
        QVERIFY(model.customUrlsAllowed());
        QCOMPARE(ids(model.connections()), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(model.justConnected()->id, u"a"_s);
        QVERIFY(model.isConnected(u"linear"_s));
        QCOMPARE(model.availableDirectoryServers().size(), 1);
        QCOMPARE(model.availableDirectoryServers().first().id, u"notion"_s);
        model.dismissJustConnected();
        QVERIFY(!model.justConnected());
    }
};

} // namespace tst_mcpconnectionsmodel

KOVS_TEST_GUILESS_MAIN(tst_mcpconnectionsmodel::TestMcpConnectionsModel);
#include "tst_mcpconnectionsmodel.moc"
