#include "../kovkit/app/appfixture.h"
#include "account/webauthenticator.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "asynctest.h"
#include "connections/connectionspresentation.h"
#include "connections/directoryentrylistmodel.h"
#include "connections/mcpserverrowlistmodel.h"
#include "connections/mcpserversscreen.h"
#include "core/pixelavatar.h"
#include "fakeclock.h"
#include "fakemcpapi.h"
#include "mcp/mcpconnectionsmodel.h"
#include "shell/panelrouter.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

namespace tst_mcpserverssection {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

McpConnection server(const QString &id, McpConnectionStatus status = McpConnectionStatus::connected,
                     McpAuthType authType = McpAuthType::oauth)
{
    McpConnection c;
    c.id = id;
    c.displayName = u"Linear"_s;
    c.url = u"https://mcp.linear.example:8443/mcp"_s;
    c.authType = authType;
    c.status = status;
    c.toolCount = 3;
    c.createdAt = start;
    c.updatedAt = start;
    return c;
}

DirectoryServer entry(const QString &id, DirectoryCategory category, bool featured = false)
{
    DirectoryServer s;
    s.id = id;
    s.displayName = id;
    s.url = u"https://"_s + id + u".example/mcp"_s;
    s.category = category;
    s.featured = featured;
    return s;
}

// A model over a fake service, signed in and loaded with these records.
struct Section
{
    std::shared_ptr<kov::test::FakeMcpAPI> api = std::make_shared<kov::test::FakeMcpAPI>();
    std::unique_ptr<McpConnectionsModel> model;
    McpServersScreen screen;

    explicit Section(const QList<McpConnection> &connections, McpDirectory directory = {{}, true})
    {
        model = std::make_unique<McpConnectionsModel>(AccountContext(), McpConnectionsModel::Services{api, {}, {}});
        api->answer(u"mcpDirectory"_s, directory);
        api->answer(u"mcpConnections"_s, connections);
        kov::test::runTask(model->awaitLoad());
        screen.setModel(model.get());
    }

    // Opens the key form for the server `id` that asks for a key.
    void openKeyForm(const QString &id)
    {
        kov::test::runTask(model->awaitReconnect(*model->connection(id)));
        QVERIFY(screen.hasApiKeyRequest());
    }
};

// A browser whose sign-in page never comes back: only the flow's own deadline or the user's Cancel ends it.
class OpenBrowser : public WebAuthenticator
{
public:
    explicit OpenBrowser(Sleep sleep)
        : m_sleep(std::move(sleep))
    {}

    QCoro::Task<QUrl> authenticate(QUrl, QString, CallbackFilter = {}, CancelToken cancel = {}) override
    {
        co_await m_sleep(std::chrono::hours(24), cancel);
        throw WebAuthError::failed(u"closed"_s);
    }

private:
    Sleep m_sleep;
};

} // namespace

class TestMcpServersSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every state of a server row reads as what the user can do about it.
    void rowStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<bool>("explained");
        using S = McpConnectionStatus;
        using A = McpAuthType;
        QTest::newRow("connected") << int(S::connected) << int(A::oauth) << u"Connected"_s << int(StatusTone::Pass)
                                   << QString() << false;
        QTest::newRow("needs a key") << int(S::needsAuth) << int(A::apiKey) << u"Needs sign-in"_s
                                     << int(StatusTone::Warning) << u"Enter key"_s << true;
        QTest::newRow("needs a browser sign-in") << int(S::needsAuth) << int(A::oauth) << u"Needs sign-in"_s
                                                 << int(StatusTone::Warning) << u"Sign in again"_s << true;
        QTest::newRow("needs sign-in, no sign-in type") << int(S::needsAuth) << int(A::none) << u"Needs sign-in"_s
                                                        << int(StatusTone::Warning) << u"Sign in again"_s << true;
        QTest::newRow("expired key") << int(S::expired) << int(A::apiKey) << u"Sign-in expired"_s
                                     << int(StatusTone::Warning) << u"Enter key"_s << true;
        QTest::newRow("turned off") << int(S::disabled) << int(A::apiKey) << u"Turned off"_s << int(StatusTone::Warning)
                                    << QString() << true;
        QTest::newRow("problem") << int(S::error) << int(A::oauth) << u"Problem"_s << int(StatusTone::Alert)
                                 << QString() << true;
        QTest::newRow("unknown") << int(S::unknown) << int(A::oauth) << u"Unknown state"_s << int(StatusTone::Alert)
                                 << QString() << true;
    }

    void rowStates()
    {
        QFETCH(int, status);
        QFETCH(int, auth);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(QString, signIn);
        QFETCH(bool, explained);
        Section s({server(u"m1"_s, McpConnectionStatus(status), McpAuthType(auth))});
        QAbstractItemModelTester tester(s.screen.rows());
        using R = McpServerRowListModel;
        QCOMPARE(s.screen.rows()->count(), 1);
        QCOMPARE(s.screen.rows()->value(0, R::StatusTextRole).toString(), label);
        QCOMPARE(s.screen.rows()->value(0, R::StatusToneRole).toInt(), tone);
        QCOMPARE(s.screen.rows()->value(0, R::SignInTitleRole).toString(), signIn);
        QCOMPARE(!s.screen.rows()->value(0, R::ExplanationRole).toString().isEmpty(), explained);
        QVERIFY(!s.screen.showsEmptyText());
    }

    void detailLine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("serverName"); // empty: no server information
        QTest::addColumn<QString>("version");    // empty: none
        QTest::addColumn<QString>("line");
        QTest::newRow("host, no server information")
            << u"https://mcp.linear.example:8443/mcp"_s << QString() << QString() << u"mcp.linear.example · 3 tools"_s;
        QTest::newRow("no host: the address itself")
            << u"not an address"_s << QString() << QString() << u"not an address · 3 tools"_s;
        QTest::newRow("server name without version")
            << u"https://a.example/mcp"_s << u"linear-mcp"_s << QString() << u"a.example · 3 tools · linear-mcp"_s;
        QTest::newRow("server name and version") << u"https://a.example/mcp"_s << u"linear-mcp"_s << u"1.2.0"_s
                                                 << u"a.example · 3 tools · linear-mcp 1.2.0"_s;
    }

    void detailLine()
    {
        QFETCH(QString, url);
        QFETCH(QString, serverName);
        QFETCH(QString, version);
        QFETCH(QString, line);
        McpConnection c = server(u"m1"_s);
        c.url = url;
        if (!serverName.isEmpty())
            c.serverInfo = McpServerInfo{serverName, version.isEmpty() ? std::nullopt : std::optional(version)};
        QCOMPARE(McpServerRowListModel::detailLine(c), line);
    }

    void directoryLayout()
    {
        const McpDirectory directory{
            {entry(u"figma"_s, DirectoryCategory::design, true), entry(u"stripe"_s, DirectoryCategory::payments),
             entry(u"notion"_s, DirectoryCategory::work), entry(u"asana"_s, DirectoryCategory::work)},
            true};
        McpConnection notion = server(u"m1"_s);
        notion.directoryId = u"notion"_s;
        Section s({notion}, directory);
        QAbstractItemModelTester featured(s.screen.featured());
        QAbstractItemModelTester more(s.screen.more());
        using R = DirectoryEntryListModel;
        QCOMPARE(s.screen.featured()->count(), 1);
        QCOMPARE(s.screen.featured()->value(0, R::ServerIdRole).toString(), u"figma"_s);
        // Groups in category order, each headed once; the separator only between groups.
        QStringList rows;
        for (int i = 0; i < s.screen.more()->count(); ++i)
            rows.append(s.screen.more()->value(i, R::ServerIdRole).toString() + u'|' +
                        s.screen.more()->value(i, R::HeadingRole).toString() + u'|' +
                        (s.screen.more()->value(i, R::SeparatorAfterRole).toBool() ? u"line"_s : u""_s) + u'|' +
                        QString::number(s.screen.more()->value(i, R::EntryStateRole).toInt()));
        const QString connectable = QString::number(DirectoryEntry::Connectable);
        QCOMPARE(rows, (QStringList{u"asana|"_s + label(DirectoryCategory::work) + u"||"_s + connectable,
                                    u"notion||line|"_s + QString::number(DirectoryEntry::Connected),
                                    u"stripe|"_s + label(DirectoryCategory::payments) + u"||"_s + connectable}));
    }

    // A server connected from the directory says how its connection stands: "Connected" only while it works.
    void directoryEntryOfAConnection_data()
    {
        QTest::addColumn<McpConnectionStatus>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("connected") << McpConnectionStatus::connected << u"Connected"_s << int(StatusTone::Pass)
                                   << u"Notion is connected"_s;
        QTest::newRow("needing sign-in") << McpConnectionStatus::needsAuth << u"Needs sign-in"_s
                                         << int(StatusTone::Warning) << u"Notion: Needs sign-in"_s;
        QTest::newRow("sign-in expired") << McpConnectionStatus::expired << u"Sign-in expired"_s
                                         << int(StatusTone::Warning) << u"Notion: Sign-in expired"_s;
        QTest::newRow("in error") << McpConnectionStatus::error << u"Problem"_s << int(StatusTone::Alert)
                                  << u"Notion: Problem"_s;
    }

    void directoryEntryOfAConnection()
    {
        QFETCH(McpConnectionStatus, status);
        QFETCH(QString, shown);
        QFETCH(int, tone);
        QFETCH(QString, spoken);
        DirectoryServer notion = entry(u"notion"_s, DirectoryCategory::work);
        notion.displayName = u"Notion"_s;
        McpConnection connection = server(u"m1"_s);
        connection.directoryId = u"notion"_s;
        connection.status = status;
        Section s({connection}, McpDirectory{{notion}, true});
        using R = DirectoryEntryListModel;
        QCOMPARE(s.screen.more()->value(0, R::EntryStateRole).toInt(), int(DirectoryEntry::Connected));
        QCOMPARE(s.screen.more()->value(0, R::StatusTextRole).toString(), shown);
        QCOMPARE(s.screen.more()->value(0, R::StatusToneRole).toInt(), tone);
        QCOMPARE(s.screen.more()->value(0, R::ConnectedTextRole).toString(), spoken);
    }

    // Only an https address with a host is ever loaded; anything else draws the letter tile at once.
    void directoryIcons_data()
    {
        QTest::addColumn<QString>("iconUrl"); // empty: none
        QTest::addColumn<QString>("remote");
        QTest::newRow("https") << u" https://cdn.example/wiki.png "_s << u"https://cdn.example/wiki.png"_s;
        QTest::newRow("plain http") << u"http://cdn.example/wiki.png"_s << QString();
        QTest::newRow("https without a host") << u"https:///wiki.png"_s << QString();
        QTest::newRow("the app's own scheme") << u"kovapp://icon"_s << QString();
        QTest::newRow("none") << QString() << QString();
    }

    void directoryIcons()
    {
        QFETCH(QString, iconUrl);
        QFETCH(QString, remote);
        DirectoryServer wiki = entry(u"wiki"_s, DirectoryCategory::web);
        wiki.displayName = u"  wiki pages"_s;
        if (!iconUrl.isEmpty())
            wiki.iconUrl = iconUrl;
        Section s({}, McpDirectory{{wiki}, false});
        using R = DirectoryEntryListModel;
        QCOMPARE(s.screen.more()->value(0, R::RemoteIconRole).toString(), remote);
        // The tile that stands in while loading, on failure, and for every other address.
        QCOMPARE(s.screen.more()->value(0, R::LetterRole).toString(), u"W"_s);
        QCOMPARE(s.screen.more()->value(0, R::PaletteIndexRole).toInt(), PixelAvatar(u"wiki"_s).backgroundIndex());
    }

    void directoryStates()
    {
        // No directory and none loaded: the unavailable sentence, the empty list, and no address card.
        auto api = std::make_shared<kov::test::FakeMcpAPI>();
        api->fail(u"mcpDirectory"_s, APIError::network(u"offline"_s));
        api->answer(u"mcpConnections"_s, QList<McpConnection>{});
        McpConnectionsModel model(AccountContext(), McpConnectionsModel::Services{api, {}, {}});
        McpServersScreen screen;
        screen.setModel(&model);
        QVERIFY(!screen.showsEmptyText()); // nothing before the first load ends
        kov::test::runTask(model.awaitLoad());
        QVERIFY(screen.showsDirectoryUnavailable());
        QVERIFY(screen.showsEmptyText());
        QVERIFY(!screen.showsAddByUrl());
        QCOMPARE(screen.featured()->count() + screen.more()->count(), 0);
    }

    void keyFormButtons_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both typed") << u"X-API-Key"_s << u"k"_s << false << true;
        QTest::newRow("no header name") << QString() << u"k"_s << false << false;
        QTest::newRow("header name of blanks") << u" \t "_s << u"k"_s << false << false;
        QTest::newRow("header name with blanks around") << u" X-Key "_s << u"k"_s << false << true;
        QTest::newRow("no key") << u"X-Key"_s << QString() << false << false;
        QTest::newRow("a key of blanks") << u"X-Key"_s << u"   "_s << false << true;
        QTest::newRow("a key being sent") << u"X-Key"_s << u"k"_s << true << false;
    }

    void keyFormButtons()
    {
        QFETCH(QString, header);
        QFETCH(QString, key);
        QFETCH(bool, saving);
        QFETCH(bool, enabled);
        QCOMPARE(McpServersScreen::canSaveKey(header, key, saving), enabled);
    }

    // The key leaves the field with every send, also one the model's own check refuses; the header name
    // stays for the next form, and Cancel empties the key.
    void keyForm()
    {
        Section s({server(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey),
                   server(u"m2"_s, McpConnectionStatus::needsAuth, McpAuthType::apiKey)});
        s.openKeyForm(u"m1"_s);
        QCOMPARE(s.screen.apiKeyHeader(), u"API key for Linear"_s);
        s.screen.setHeaderName(u"X.Key"_s); // a dot: refused before anything is sent
        s.model->setApiKeyText(u"secret"_s);
        QVERIFY(s.screen.canSaveKey());
        s.screen.saveKey();
        QVERIFY(!s.model->apiKeyError().isEmpty());
        QVERIFY(s.model->apiKeyText().isEmpty());
        QCOMPARE(s.api->callCount(u"setMcpApiKey"_s), 0);
        QVERIFY(s.screen.hasApiKeyRequest());

        s.screen.setHeaderName(u" X-Key "_s);
        s.model->setApiKeyText(u"secret"_s);
        s.api->fail(u"setMcpApiKey"_s, APIError::server(APIErrorCode::validationFailed, u"Refused."_s, std::nullopt,
                                                        std::nullopt, 400, std::nullopt));
        s.screen.saveKey();
        kov::test::drainEventLoop();
        QCOMPARE(s.api->callCount(u"setMcpApiKey"_s), 1);
        QVERIFY(s.screen.hasApiKeyRequest());
        QVERIFY(s.model->apiKeyText().isEmpty());
        QCOMPARE(s.screen.headerName(), u" X-Key "_s);

        s.model->setApiKeyText(u"typed"_s);
        s.screen.cancelKey();
        QVERIFY(!s.screen.hasApiKeyRequest());
        s.openKeyForm(u"m2"_s);
        QVERIFY(s.model->apiKeyText().isEmpty());
        QCOMPARE(s.screen.headerName(), u" X-Key "_s);
    }

    // A refused address keeps both fields; an added one empties them.
    void addByAddress()
    {
        Section s({});
        s.screen.setUrlText(u"  \t"_s);
        QVERIFY(!s.screen.canConnectUrl());
        s.screen.setUrlText(u"https://user:secret@mcp.example/mcp"_s);
        s.screen.setNameText(u"Mine"_s);
        QVERIFY(s.screen.canConnectUrl());
        s.screen.connectAddress();
        kov::test::drainEventLoop();
        QCOMPARE(s.api->callCount(u"createMcpConnection"_s), 0);
        QCOMPARE(s.screen.urlText(), u"https://user:secret@mcp.example/mcp"_s);
        QCOMPARE(s.screen.nameText(), u"Mine"_s);

        s.api->answer(u"createMcpConnection"_s, server(u"m1"_s));
        s.screen.setUrlText(u"https://mcp.example/mcp"_s);
        s.screen.connectAddress();
        kov::test::drainEventLoop();
        QCOMPARE(s.api->callCount(u"createMcpConnection"_s), 1);
        QVERIFY(s.screen.urlText().isEmpty());
        QVERIFY(s.screen.nameText().isEmpty());
    }

    // An address sent from a panel is added even when the panel closed before the service answered; a panel
    // opened meanwhile keeps what is typed in it.
    void anAddressOutlivesItsPanel()
    {
        Section s({});
        s.api->hold(u"createMcpConnection"_s);
        s.api->answer(u"createMcpConnection"_s, server(u"m1"_s));
        auto *closed = new McpServersScreen;
        closed->setModel(s.model.get());
        closed->setUrlText(u"https://mcp.example/mcp"_s);
        closed->connectAddress();
        delete closed;
        s.screen.setUrlText(u"https://other.example/mcp"_s);
        s.api->release(u"createMcpConnection"_s);
        kov::test::drainEventLoop();
        QVERIFY(s.model->connection(u"m1"_s));
        QVERIFY(!s.model->isConnecting());
        QCOMPARE(s.screen.urlText(), u"https://other.example/mcp"_s);
    }

    // After a connection the card leads to a Kov's tools: straight to the Kov whose panels are open, else
    // through a menu of the Kovs; with no Kov it offers only Dismiss.
    void chooseToolsForAKov_data()
    {
        QTest::addColumn<int>("kovs");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("direct");
        QTest::addColumn<int>("choices");
        QTest::newRow("the open Kov") << 2 << u"kov_2"_s << u"Atlas"_s << 2;
        QTest::newRow("no open Kov") << 2 << QString() << QString() << 2;
        QTest::newRow("an open Kov that is not listed") << 2 << u"kov_9"_s << QString() << 2;
        QTest::newRow("no Kov at all") << 0 << QString() << QString() << 0;
    }

    void chooseToolsForAKov()
    {
        QFETCH(int, kovs);
        QFETCH(QString, current);
        QFETCH(QString, direct);
        QFETCH(int, choices);
        kov::test::AppFixture f;
        const QList<Kov> all{kov::test::kovRecord(u"kov_1"_s, u"Scout"_s),
                             kov::test::kovRecord(u"kov_2"_s, u"Atlas"_s)};
        f.api->answer(u"listKovs"_s, all.mid(0, kovs));
        f.startSignedIn();
        kov::test::runTask(f.app->session()->kovList()->awaitLoad());
        QCOMPARE(f.app->session()->kovList()->kovs().size(), kovs);
        PanelRouter panels;
        panels.setCurrentKovId(current);
        McpServersScreen screen;
        screen.setKovList(f.app->session()->kovList());
        screen.setPanels(&panels);
        QCOMPARE(screen.directKovName(), direct);
        QCOMPARE(screen.kovChoices()->count(), choices);
        QCOMPARE(screen.hasKovChoices(), choices > 0);
        if (choices == 0)
            return;
        const QString chosen = screen.kovChoices()->value(choices - 1, KovRowsModel::KovIdRole).toString();
        screen.openKov(chosen);
        QCOMPARE(panels.currentKind(), InspectorPanel::Kind::KovConnections);
        QCOMPARE(panels.current()->kov()->id, chosen);
    }

    // While a server's browser sign-in waits, the section offers Cancel, which ends it as cancelled.
    void cancelTheBrowserWait()
    {
        kov::test::FakeClock clock{start};
        auto api = std::make_shared<kov::test::FakeMcpAPI>();
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        McpConnectionsModel model(
            std::move(context),
            McpConnectionsModel::Services{api, std::make_shared<OpenBrowser>(clock.sleepFunction()), u"kovapp"_s});
        McpServersScreen screen;
        screen.setModel(&model);
        McpConnection waiting = server(u"m1"_s, McpConnectionStatus::needsAuth, McpAuthType::oauth);
        api->answer(u"startMcpAuth"_s,
                    ConnectionStart{u"https://linear.example/authorize"_s, u"s-1"_s, start.addSecs(300)});
        model.apply(waiting);
        screen.reconnect(u"m1"_s);
        kov::test::drainEventLoop();
        QVERIFY(screen.isWaitingForBrowser());
        screen.cancelSignIn();
        kov::test::drainEventLoop();
        QVERIFY(!screen.isWaitingForBrowser());
        QCOMPARE(screen.noticeText(), u"Sign-in cancelled. Linear is not connected yet."_s);
        QCOMPARE(clock.pendingSleeps(), 0);
    }

    // Disconnect asks first; closing the question sends nothing.
    void disconnectAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("dismissed") << false;
    }

    void disconnectAsksFirst()
    {
        QFETCH(bool, confirm);
        Section s({server(u"m1"_s)});
        s.api->succeed(u"deleteMcpConnection"_s);
        s.screen.requestDisconnect(u"m1"_s);
        QVERIFY(s.screen.confirmsDisconnect());
        QVERIFY(s.screen.disconnectMessage().startsWith(u"Every Kov loses the tools of Linear at once."_s));
        QCOMPARE(s.api->callCount(u"deleteMcpConnection"_s), 0);
        confirm ? s.screen.confirmDisconnect() : s.screen.dismissDisconnect();
        kov::test::drainEventLoop();
        QVERIFY(!s.screen.confirmsDisconnect());
        QCOMPARE(s.api->callCount(u"deleteMcpConnection"_s), confirm ? 1 : 0);
        QCOMPARE(s.screen.rows()->count(), confirm ? 0 : 1);
    }
};

} // namespace tst_mcpserverssection

KOVS_TEST_MAIN(tst_mcpserverssection::TestMcpServersSection);
#include "tst_mcpserverssection.moc"
