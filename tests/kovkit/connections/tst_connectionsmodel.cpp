#include "account/systemwebauthenticator.h"
#include "account/webauthenticator.h"
#include "asynctest.h"
#include "connections/connectioncallback.h"
#include "connections/connectionsmodel.h"
#include "connections/connectiontexts.h"
#include "fakeclock.h"
#include "fakeconnectionsapi.h"
#include "fakewebauthenticator.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tst_connectionsmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Connection connection(const QString &id, qint64 createdMinutes = 0, qint64 updatedMinutes = 0,
                      ConnectionStatus status = ConnectionStatus::connected, const QString &label = u"ada"_s)
{
    Connection c;
    c.id = id;
    c.provider = u"github"_s;
    c.accountLabel = label;
    c.status = status;
    c.createdAt = start.addSecs(createdMinutes * 60);
    c.updatedAt = start.addSecs(updatedMinutes * 60);
    return c;
}

QStringList ids(const QList<Connection> &connections)
{
    QStringList list;
    for (const Connection &c : connections)
        list.append(c.id);
    return list;
}

APIError serverError(APIErrorCode code, const QString &message = u"Request failed."_s)
{
    return APIError::server(code, message, std::nullopt, std::nullopt, 400, std::nullopt);
}

ConnectionStart started(const QString &page = u"https://github.example.com/authorize?x=1"_s)
{
    return {page, u"state-1"_s, start.addSecs(600)};
}

struct Harness
{
    kov::test::FakeClock clock{start};
    std::shared_ptr<kov::test::FakeConnectionsAPI> api = std::make_shared<kov::test::FakeConnectionsAPI>();
    std::shared_ptr<kov::test::FakeWebAuthenticator> browser = std::make_shared<kov::test::FakeWebAuthenticator>();
    int sessionEnds = 0;
    std::unique_ptr<ConnectionsModel> model;

    Harness()
    {
        ConnectionsModel::Services services;
        services.api = api;
        services.authenticator = browser;
        services.callbackScheme = u"kovapp"_s;
        AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++sessionEnds; }));
        context.makeOperationId = [] { return u"op-1"_s; };
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        model = std::make_unique<ConnectionsModel>(std::move(context), std::move(services));
    }
};

using Script = std::function<void(Harness &)>;

// The desktop's browser sign-in over a fake clock: the page "opens", and the flow waits for the address
// the desktop hands back, the sign-in's expiry, the authenticator's own limit or the user's Cancel.
struct BrowserHarness
{
    kov::test::FakeClock clock;
    std::shared_ptr<kov::test::FakeConnectionsAPI> api = std::make_shared<kov::test::FakeConnectionsAPI>();
    std::shared_ptr<SystemWebAuthenticator> browser;
    std::unique_ptr<ConnectionsModel> model;
    // What the opener calls should it learn later that the page did not open.
    std::function<void()> notOpened;

    BrowserHarness()
    {
        browser = std::make_shared<SystemWebAuthenticator>(
            [this](const QUrl &, std::function<void()> report) {
                notOpened = std::move(report);
                return true;
            },
            clock.sleepFunction(), std::chrono::minutes(10));
        ConnectionsModel::Services services;
        services.api = api;
        services.authenticator = browser;
        services.callbackScheme = u"kovapp"_s;
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        model = std::make_unique<ConnectionsModel>(std::move(context), std::move(services));
    }
};

// What happens while the browser step waits.
using WhileWaiting = std::function<void(BrowserHarness &)>;

} // namespace

class TestConnectionsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callback_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("expectedState");
        QTest::addColumn<std::optional<ConnectionCallback>>("expected");

        const auto none = std::optional<ConnectionCallback>();
        const auto s = std::optional(u"s"_s);
        QTest::newRow("complete") << u"kovapp://connections/complete?code=c&state=s"_s << s
                                  << std::optional(ConnectionCallback::complete(u"c"_s, u"s"_s));
        QTest::newRow("scheme and host in any case") << u"KOVAPP://Connections/complete?code=c&state=s"_s << s
                                                     << std::optional(ConnectionCallback::complete(u"c"_s, u"s"_s));
        QTest::newRow("trailing and doubled slashes") << u"kovapp://connections//complete/?code=c&state=s"_s << s
                                                      << std::optional(ConnectionCallback::complete(u"c"_s, u"s"_s));
        QTest::newRow("decoded values") << u"kovapp://connections/complete?code=a%2Bb%26c&state=s"_s << s
                                        << std::optional(ConnectionCallback::complete(u"a+b&c"_s, u"s"_s));
        QTest::newRow("another sign-in's state") << u"kovapp://connections/complete?code=c&state=t"_s << s << none;
        QTest::newRow("no expected state")
            << u"kovapp://connections/complete?code=c&state=s"_s << std::optional<QString>() << none;
        QTest::newRow("empty first code, later one ignored")
            << u"kovapp://connections/complete?code=&code=c&state=s"_s << s << none;
        QTest::newRow("no state") << u"kovapp://connections/complete?code=c"_s << s << none;
        QTest::newRow("path compared exactly") << u"kovapp://connections/Complete?code=c&state=s"_s << s << none;
        QTest::newRow("two path pieces") << u"kovapp://connections/complete/x?code=c&state=s"_s << s << none;
        QTest::newRow("no path") << u"kovapp://connections?code=c&state=s"_s << s << none;
        QTest::newRow("another host") << u"kovapp://other/complete?code=c&state=s"_s << s << none;
        QTest::newRow("another scheme") << u"other://connections/complete?code=c&state=s"_s << s << none;
        QTest::newRow("failed without a code")
            << u"kovapp://connections/none?status=failed"_s << s << std::optional(ConnectionCallback::failed({}));
        QTest::newRow("failed with a code")
            << u"kovapp://connections/none?status=failed&error=access_denied"_s << std::optional<QString>()
            << std::optional(ConnectionCallback::failed(u"access_denied"_s));
        QTest::newRow("failed naming this sign-in")
            << u"kovapp://connections/none?status=failed&state=s&error=access_denied"_s << s
            << std::optional(ConnectionCallback::failed(u"access_denied"_s));
        QTest::newRow("failed naming another sign-in")
            << u"kovapp://connections/none?status=failed&state=t"_s << s << none;
        QTest::newRow("failed with an empty state") << u"kovapp://connections/none?status=failed&state="_s << s << none;
        QTest::newRow("failed with a state, none expected")
            << u"kovapp://connections/none?status=failed&state=s"_s << std::optional<QString>() << none;
        QTest::newRow("status in another case") << u"kovapp://connections/none?status=FAILED"_s << s << none;
        QTest::newRow("no status") << u"kovapp://connections/none?error=x"_s << s << none;
    }

    void callback()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, expectedState);
        QFETCH(std::optional<ConnectionCallback>, expected);
        QCOMPARE(ConnectionCallback::parse(QUrl(address), u"kovapp"_s, expectedState), expected);
    }

    void description_data()
    {
        QTest::addColumn<ConnectionCallback>("callback");
        QTest::addColumn<QString>("text");
        QTest::newRow("complete hides code and state")
            << ConnectionCallback::complete(u"secret-code"_s, u"secret-state"_s)
            << u"ConnectionCallback.complete(code: [hidden])"_s;
        QTest::newRow("failed with a code")
            << ConnectionCallback::failed(u"access_denied"_s) << u"ConnectionCallback.failed(access_denied)"_s;
        QTest::newRow("failed without a code")
            << ConnectionCallback::failed(std::nullopt) << u"ConnectionCallback.failed(none)"_s;
    }

    void description()
    {
        QFETCH(ConnectionCallback, callback);
        QFETCH(QString, text);
        QCOMPARE(callback.description(), text);
        QString logged;
        QDebug(&logged) << callback;
        QCOMPARE(logged.trimmed(), text);
    }

    void failureSentences_data()
    {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("sentence");
        const QString generic = u"GitHub could not be connected. Try again."_s;
        const QString tooLong = u"The sign-in took too long or was already used. Try again."_s;
        QTest::newRow("no code") << std::optional<QString>() << generic;
        QTest::newRow("access_denied") << std::optional(u"access_denied"_s)
                                       << u"GitHub access was not granted. You can try again."_s;
        QTest::newRow("state_expired") << std::optional(u"state_expired"_s) << tooLong;
        QTest::newRow("state_replayed") << std::optional(u"state_replayed"_s) << tooLong;
        QTest::newRow("authorization_failed")
            << std::optional(u"authorization_failed"_s) << u"GitHub did not authorize the sign-in. Try again."_s;
        QTest::newRow("compared exactly") << std::optional(u"Access_denied"_s) << generic;
        QTest::newRow("unlisted") << std::optional(u"teapot"_s) << generic;
    }

    void failureSentences()
    {
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, sentence);
        QCOMPARE(ConnectionCallback::failureMessage(code), sentence);
    }

    // The browser step ends in every way it can, and never holds the flow for ever.
    void browserWait_data()
    {
        QTest::addColumn<int>("expiresInMinutes");
        QTest::addColumn<WhileWaiting>("whileWaiting");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("errorMessage");

        const QString notFinished = u"The browser sign-in did not finish. Try again."_s;
        const QString cancelled = u"Connection cancelled. Nothing changed."_s;
        QTest::newRow("the sign-in expires first") << 2 << WhileWaiting([](BrowserHarness &h) {
            h.clock.advance(std::chrono::minutes(2) - std::chrono::milliseconds(1));
            QVERIFY(h.model->isWaitingForBrowser());
            h.clock.advance(std::chrono::milliseconds(1));
        }) << QString() << notFinished;
        QTest::newRow("the browser's own limit first")
            << 60 << WhileWaiting([](BrowserHarness &h) { h.clock.advance(std::chrono::minutes(10)); }) << QString()
            << notFinished;
        // The desktop had no browser to hand the page to: the flow ends at once, not at the expiry.
        QTest::newRow("the page did not open after all") << 2 << WhileWaiting([](BrowserHarness &h) {
            h.notOpened();
            kov::test::drainEventLoop();
            QVERIFY(!h.model->isConnecting());
        }) << QString() << notFinished;
        QTest::newRow("already expired") << -1 << WhileWaiting([](BrowserHarness &) {}) << QString() << notFinished;
        QTest::newRow("the user cancels")
            << 2 << WhileWaiting([](BrowserHarness &h) { h.model->cancelConnect(); }) << cancelled << QString();
        QTest::newRow("another sign-in's failure is ignored") << 2 << WhileWaiting([](BrowserHarness &h) {
            QVERIFY(!h.browser->receive(QUrl(u"kovapp://connections/none?status=failed&state=other"_s)));
            QVERIFY(h.model->isWaitingForBrowser());
            h.model->cancelConnect();
        }) << cancelled << QString();
        QTest::newRow("this sign-in's failure") << 2 << WhileWaiting([](BrowserHarness &h) {
            h.api->answer(u"connections"_s, QList<Connection>());
            QVERIFY(h.browser->receive(QUrl(u"kovapp://connections/none?status=failed&state=state-1&error=x"_s)));
        }) << QString() << u"GitHub could not be connected. Try again."_s;
        QTest::newRow("the return before the expiry") << 2 << WhileWaiting([](BrowserHarness &h) {
            h.api->answer(u"completeGitHubConnection"_s, connection(u"c1"_s));
            h.api->answer(u"connections"_s, QList{connection(u"c1"_s)});
            h.clock.advance(std::chrono::minutes(1));
            QVERIFY(h.browser->receive(QUrl(u"kovapp://connections/complete?code=code-1&state=state-1"_s)));
        }) << u"Connected to GitHub as ada."_s << QString();
    }

    void browserWait()
    {
        QFETCH(int, expiresInMinutes);
        QFETCH(WhileWaiting, whileWaiting);
        QFETCH(QString, notice);
        QFETCH(QString, errorMessage);

        BrowserHarness h;
        h.api->answer(u"startGitHubConnection"_s,
                      ConnectionStart{u"https://github.example.com/authorize"_s, u"state-1"_s,
                                      h.clock.now().addSecs(expiresInMinutes * 60)});
        QCoro::Task<> flow = h.model->awaitConnect();
        if (expiresInMinutes > 0) {
            kov::test::drainEventLoop();
            QVERIFY(h.model->isWaitingForBrowser());
            QVERIFY(h.model->isConnecting());
            whileWaiting(h);
            if (QTest::currentTestFailed())
                return;
        }
        kov::test::runTask(std::move(flow));
        kov::test::drainEventLoop();
        QVERIFY(!h.model->isConnecting());
        QVERIFY(!h.model->isWaitingForBrowser());
        QVERIFY(!h.browser->isWaiting());
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        // Nothing is left waiting on the clock.
        QCOMPARE(h.clock.pendingSleeps(), 0);
        // A Cancel after the flow changes nothing.
        h.model->cancelConnect();
        QCOMPARE(h.model->notice(), notice);
    }

    void disconnecting_data()
    {
        QTest::addColumn<std::optional<APIError>>("failure");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("errorMessage");

        const QString gone = u"Disconnected ada. Kovs can no longer use it."_s;
        QTest::newRow("removed") << std::optional<APIError>() << true << 1 << gone << QString();
        QTest::newRow("unknown to the service counts as removed")
            << std::optional(serverError(APIErrorCode::notFound)) << true << 1 << gone << QString();
        QTest::newRow("offline keeps the row") << std::optional(APIError::network(u"offline"_s)) << false << 2
                                               << QString() << APIError::network(u"offline"_s).userMessage();
    }

    void disconnecting()
    {
        QFETCH(std::optional<APIError>, failure);
        QFETCH(bool, result);
        QFETCH(int, remaining);
        QFETCH(QString, notice);
        QFETCH(QString, errorMessage);

        Harness h;
        h.api->answer(u"connections"_s, QList{connection(u"a"_s), connection(u"b"_s, 1)});
        kov::test::runTask(h.model->awaitLoad());
        h.api->hold(u"disconnect"_s);
        if (failure)
            h.api->fail(u"disconnect"_s, *failure);
        bool ok = !result;
        QCoro::Task<> removing = [](ConnectionsModel *model, Connection c, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitDisconnect(c);
        }(h.model.get(), h.model->connections().first(), &ok);
        QVERIFY(h.model->isDisconnecting(u"a"_s));
        QVERIFY(!h.model->isDisconnecting(u"b"_s));
        // A second disconnect of the same account sends nothing.
        bool second = true;
        kov::test::runTask([](ConnectionsModel *model, Connection c, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitDisconnect(c);
        }(h.model.get(), h.model->connections().first(), &second));
        QVERIFY(!second);
        h.api->release(u"disconnect"_s);
        kov::test::runTask(std::move(removing));
        QCOMPARE(ok, result);
        QCOMPARE(h.api->callCount(u"disconnect"_s), 1);
        QCOMPARE(h.model->connections().size(), remaining);
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QVERIFY(h.model->disconnecting().isEmpty());
    }

    void connectOutcome_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<int>("browserOpened");
        QTest::addColumn<int>("loads");
        QTest::addColumn<int>("sessionEnds");

        const QUrl completed(u"kovapp://connections/complete?code=code-1&state=state-1"_s);
        const auto completes = [completed](Connection answer) {
            return Script([completed, answer](Harness &h) {
                h.api->answer(u"startGitHubConnection"_s, started());
                h.browser->answer(completed);
                h.api->answer(u"completeGitHubConnection"_s, answer);
                h.api->answer(u"connections"_s, QList{answer});
            });
        };
        const auto refused = [completed](APIError error) {
            return Script([completed, error](Harness &h) {
                h.api->answer(u"startGitHubConnection"_s, started());
                h.browser->answer(completed);
                h.api->fail(u"completeGitHubConnection"_s, error);
            });
        };
        const auto browser = [](std::function<void(Harness &)> outcome) {
            return Script([outcome](Harness &h) {
                h.api->answer(u"startGitHubConnection"_s, started());
                outcome(h);
            });
        };

        QTest::newRow("connected") << completes(connection(u"c1"_s)) << u"Connected to GitHub as ada."_s << QString()
                                   << 1 << 1 << 0;
        Connection acme = connection(u"c1"_s);
        acme.provider = u"acme"_s;
        QTest::newRow("another provider is capitalised")
            << completes(acme) << u"Connected to Acme as ada."_s << QString() << 1 << 1 << 0;
        QTest::newRow("completed but revoked")
            << completes(connection(u"c1"_s, 0, 0, ConnectionStatus::revoked)) << QString()
            << explanation(ConnectionStatus::revoked).value() << 1 << 1 << 0;
        QTest::newRow("browser closed") << browser([](Harness &h) { h.browser->fail(WebAuthError::cancelled()); })
                                        << u"Connection cancelled. Nothing changed."_s << QString() << 1 << 0 << 0;
        QTest::newRow("browser failed") << browser([](Harness &h) {
            h.browser->fail(WebAuthError::failed(u"No browser is available."_s));
        }) << QString() << u"The browser sign-in did not finish. Try again."_s
                                        << 1 << 0 << 0;
        QTest::newRow("browser ended by the service")
            << browser([](Harness &h) { h.browser->fail(APIError::network(u"offline"_s)); }) << QString()
            << APIError::network(u"offline"_s).userMessage() << 1 << 0 << 0;
        QTest::newRow("GitHub refused access") << browser([](Harness &h) {
            h.browser->answer(QUrl(u"kovapp://connections/none?status=failed&error=access_denied"_s));
            h.api->answer(u"connections"_s, QList<Connection>());
        }) << QString() << u"GitHub access was not granted. You can try again."_s
                                               << 1 << 1 << 0;
        QTest::newRow("sign-in failed without a code") << browser([](Harness &h) {
            h.browser->answer(QUrl(u"kovapp://connections/none?status=failed"_s));
            h.api->answer(u"connections"_s, QList<Connection>());
        }) << QString() << u"GitHub could not be connected. Try again."_s
                                                       << 1 << 1 << 0;
        QTest::newRow("state expired") << refused(
                                              serverError(APIErrorCode::validationFailed, u"state_expired: too late"_s))
                                       << QString() << u"The sign-in took too long or was already used. Try again."_s
                                       << 1 << 0 << 0;
        QTest::newRow("exchange failed") << refused(serverError(APIErrorCode::validationFailed, u"exchange_failed"_s))
                                         << QString() << u"GitHub did not accept the sign-in. Try again."_s << 1 << 0
                                         << 0;
        QTest::newRow("other validation failure")
            << refused(serverError(APIErrorCode::validationFailed, u"Exchange_failed"_s)) << QString()
            << u"The sign-in could not be completed. Try again."_s << 1 << 0 << 0;
        QTest::newRow("not this account's sign-in")
            << refused(serverError(APIErrorCode::notFound)) << QString()
            << u"This sign-in does not belong to your account, or it already ended. Start again."_s << 1 << 0 << 0;
        QTest::newRow("completion offline") << refused(APIError::network(u"offline"_s)) << QString()
                                            << APIError::network(u"offline"_s).userMessage() << 1 << 0 << 0;
        QTest::newRow("completion provider unavailable")
            << refused(serverError(APIErrorCode::providerUnavailable)) << QString()
            << serverError(APIErrorCode::providerUnavailable).userMessage() << 1 << 0 << 0;
        QTest::newRow("completion ends the session")
            << refused(serverError(APIErrorCode::unauthorized)) << QString() << QString() << 1 << 0 << 1;
        QTest::newRow("start fails") << Script([](Harness &h) {
            h.api->fail(u"startGitHubConnection"_s, APIError::network(u"offline"_s));
        }) << QString() << APIError::network(u"offline"_s).userMessage()
                                     << 0 << 0 << 0;
        QTest::newRow("start ends the session") << Script([](Harness &h) {
            h.api->fail(u"startGitHubConnection"_s, serverError(APIErrorCode::unauthorized));
        }) << QString() << QString() << 0 << 0 << 1;
        QTest::newRow("page over plain http") << Script([](Harness &h) {
            h.api->answer(u"startGitHubConnection"_s, started(u"http://github.example.com/authorize"_s));
        }) << QString() << u"The server sent a sign-in address this app will not open."_s
                                              << 0 << 0 << 0;
        QTest::newRow("page on the app's own scheme") << Script([](Harness &h) {
            h.api->answer(u"startGitHubConnection"_s, started(u"kovapp://connections/complete?code=c&state=s"_s));
        }) << QString() << u"The server sent a sign-in address this app will not open."_s
                                                      << 0 << 0 << 0;
        QTest::newRow("another sign-in's return") << browser([](Harness &h) {
            h.browser->answer(QUrl(u"kovapp://connections/complete?code=c&state=other"_s));
        }) << QString() << QString() << 1 << 0 << 0;
    }

    void connectOutcome()
    {
        QFETCH(Script, script);
        QFETCH(QString, notice);
        QFETCH(QString, errorMessage);
        QFETCH(int, browserOpened);
        QFETCH(int, loads);
        QFETCH(int, sessionEnds);

        Harness h;
        script(h);
        kov::test::runTask(h.model->awaitConnect());
        kov::test::drainEventLoop();
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QCOMPARE(h.browser->requests().size(), browserOpened);
        QCOMPARE(h.api->callCount(u"connections"_s), loads);
        QCOMPARE(h.sessionEnds, sessionEnds);

        const auto startCall = h.api->callsOf(u"startGitHubConnection"_s);
        QCOMPARE(startCall.size(), 1);
        QCOMPARE(startCall.first().arguments.value(u"operationId"_s).toString(), u"op-1"_s);
        QCOMPARE(startCall.first().arguments.value(u"returnScheme"_s).toString(), u"kovapp"_s);
        if (browserOpened) {
            const auto &request = h.browser->requests().first();
            QCOMPARE(request.url, QUrl(u"https://github.example.com/authorize?x=1"_s));
            QCOMPARE(request.callbackScheme, u"kovapp"_s);
            // Only this sign-in's return ends the browser's wait.
            QVERIFY(request.belongs(QUrl(u"kovapp://connections/complete?code=c&state=state-1"_s)));
            QVERIFY(!request.belongs(QUrl(u"kovapp://connections/complete?code=c&state=other"_s)));
            QVERIFY(!request.belongs(QUrl(u"kovapp://mcp/complete?code=c&state=state-1"_s)));
        }

        // The flow has ended: a new one may start.
        h.api->answer(u"startGitHubConnection"_s, started());
        h.browser->fail(WebAuthError::cancelled());
        kov::test::runTask(h.model->awaitConnect());
        QCOMPARE(h.api->callCount(u"startGitHubConnection"_s), 2);
        kov::test::drainEventLoop();
    }

    void connectWhileConnectingDoesNothing()
    {
        Harness h;
        h.api->hold(u"startGitHubConnection"_s);
        h.api->answer(u"startGitHubConnection"_s, started());
        h.browser->fail(WebAuthError::failed(u"x"_s));
        QCoro::Task<> first = h.model->awaitConnect();
        kov::test::runTask(h.model->awaitConnect());
        QCOMPARE(h.api->callCount(u"startGitHubConnection"_s), 1);
        h.api->release(u"startGitHubConnection"_s);
        kov::test::runTask(std::move(first));
        QCOMPARE(h.model->errorMessage(), u"The browser sign-in did not finish. Try again."_s);

        // A flow stopped while it waits leaves the model free for the next one.
        h.api->hold(u"startGitHubConnection"_s);
        h.api->answer(u"startGitHubConnection"_s, started());
        QCoro::Task<> stopped = h.model->awaitConnect();
        h.model->stop();
        kov::test::runTask(std::move(stopped));
        kov::test::drainEventLoop();
        h.api->release(u"startGitHubConnection"_s);
        h.api->answer(u"startGitHubConnection"_s, started());
        h.browser->fail(WebAuthError::cancelled());
        kov::test::runTask(h.model->awaitConnect());
        QCOMPARE(h.api->callCount(u"startGitHubConnection"_s), 3);
        QCOMPARE(h.model->notice(), u"Connection cancelled. Nothing changed."_s);
        kov::test::drainEventLoop();
    }

    void loadAndApply()
    {
        Harness h;
        QSignalSpy changed(h.model.get(), &ConnectionsModel::connectionsChanged);
        h.api->answer(u"connections"_s, QList{connection(u"b"_s, 1), connection(u"c"_s, 0), connection(u"a"_s, 1)});
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(ids(h.model->connections()), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
        QVERIFY(h.model->hasLoaded());
        QCOMPARE(changed.count(), 1);

        // A new one takes its sorted place.
        h.model->apply(connection(u"d"_s, 0, 0));
        QCOMPARE(ids(h.model->connections()), (QStringList{u"c"_s, u"d"_s, u"a"_s, u"b"_s}));
        // An older copy changes nothing; an equally new one is replaced where it stands.
        h.model->apply(connection(u"a"_s, 9, -1, ConnectionStatus::expired));
        QCOMPARE(h.model->connections().at(2).status, ConnectionStatus::connected);
        h.model->apply(connection(u"a"_s, 9, 0, ConnectionStatus::expired));
        QCOMPARE(ids(h.model->connections()), (QStringList{u"c"_s, u"d"_s, u"a"_s, u"b"_s}));
        QCOMPARE(h.model->connections().at(2).status, ConnectionStatus::expired);

        // A failed load keeps the list and shows its sentence.
        h.api->fail(u"connections"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->connections().size(), 4);
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        h.api->answer(u"connections"_s, QList<Connection>());
        kov::test::runTask(h.model->awaitLoad());
        QVERIFY(h.model->errorMessage().isEmpty());
    }
};

} // namespace tst_connectionsmodel

KOVS_TEST_GUILESS_MAIN(tst_connectionsmodel::TestConnectionsModel);
#include "tst_connectionsmodel.moc"
