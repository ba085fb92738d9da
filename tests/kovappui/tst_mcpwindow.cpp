// The MCP servers as a user meets them in the window: the Connections panel opened for MCP through the
// panel router, over the models the account session made. It starts at the MCP servers; a server that asks
// for a key takes one through the form; a directory server connects with one click and its card leads to
// the tools of the Kov whose panels are open.

#include "app/appmodel.h"
#include "connections/connectionsmodel.h"
#include "main/mainwindowmodel.h"
#include "quicktest.h"
#include "records/awareness.h"
#include "records/githubconnection.h"
#include "records/mcpgrant.h"
#include "records/tasktree.h"
#include "shell/panelrouter.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "fakewebauthenticator.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace kov::tst_mcpwindow {

using namespace Qt::StringLiterals;
using kov::test::AppFixture;
using kov::test::click;
using kov::test::named;
using kov::test::visibleNamed;

namespace {

McpConnection server(const QString &id, const QString &name, McpConnectionStatus status, McpAuthType auth)
{
    McpConnection c;
    c.id = id;
    c.displayName = name;
    c.url = u"https://"_s + id + u".example/mcp"_s;
    c.directoryId = id;
    c.authType = auth;
    c.status = status;
    c.toolCount = 2;
    c.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    c.updatedAt = c.createdAt;
    return c;
}

DirectoryServer entry(const QString &id, const QString &name)
{
    DirectoryServer s;
    s.id = id;
    s.displayName = name;
    s.url = u"https://"_s + id + u".example/mcp"_s;
    s.authType = McpAuthType::none;
    s.featured = true;
    s.iconUrl = u"http://"_s + id + u".example/icon.png"_s; // plain http: a letter tile, nothing loaded
    return s;
}

// Types as the keyboard does, one key at a time, into the item that has the focus.
void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class TestMcpWindow : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void mcpServersInTheWindow()
    {
        const Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        kov::test::SignedInWindow w;
        w.open({scout});
        if (QTest::currentTestFailed())
            return;
        AppFixture &app = w.app;
        kov::test::RootWindow *view = w.view.get();
        PanelRouter *panels = w.panels;
        panels->setCurrentKovId(scout.id);
        QQuickWindow *window = view->content()->window();

        // Enough GitHub accounts that the MCP servers start below the fold.
        QList<Connection> accounts;
        for (int i = 0; i < 6; ++i) {
            Connection account;
            account.id = u"conn_%1"_s.arg(i);
            account.provider = u"github"_s;
            account.accountLabel = u"octo-%1"_s.arg(i);
            account.status = ConnectionStatus::connected;
            account.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, i), Qt::UTC);
            account.updatedAt = account.createdAt;
            accounts.append(account);
        }
        app.api->answer(u"connections"_s, accounts);
        app.api->answer(u"mcpDirectory"_s, McpDirectory{{entry(u"wiki"_s, u"Wiki"_s)}, true});
        app.api->answer(u"mcpConnections"_s, QList{server(u"notes"_s, u"Team notes"_s, McpConnectionStatus::needsAuth,
                                                          McpAuthType::apiKey)});
        panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        QTRY_VERIFY(named(view->content(), u"mcpServerRow"_s));
        QTRY_VERIFY(app.app->session()->connections()->connections()->hasLoaded());

        // Opened for MCP, the panel starts at the servers.
        QQuickItem *servers = named(view->content(), u"mcpServersSection"_s);
        QQuickItem *panel = named(view->content(), u"connectionsPanel"_s);
        window->grabWindow();
        QTRY_VERIFY2(servers->mapToItem(panel, QPointF(0, 0)).y() >= 0 &&
                         servers->mapToItem(panel, QPointF(0, 0)).y() < panel->height() / 2,
                     qPrintable(QString::number(servers->mapToItem(panel, QPointF(0, 0)).y())));
        QVERIFY(named(view->content(), u"githubSection"_s)->mapToItem(panel, QPointF(0, 0)).y() < 0);
        // The keyboard starts there too: at the first server's first action.
        QTRY_COMPARE(window->activeFocusItem(), named(view->content(), u"mcpSignInButton"_s));
        kov::test::drainEventLoop();
        window->grabWindow();
        QCOMPARE(window->activeFocusItem(), named(view->content(), u"mcpSignInButton"_s));

        // "Enter key" opens the form; the key goes to that server, and the form closes.
        click(window, named(view->content(), u"mcpSignInButton"_s));
        QTRY_VERIFY(named(view->content(), u"mcpApiKeyCard"_s)->isVisible());
        // The form takes the keyboard at its header name.
        QTRY_VERIFY(named(view->content(), u"mcpHeaderField"_s)->hasActiveFocus());
        type(window, u"X-Key"_s);
        named(view->content(), u"mcpKeyField"_s)->forceActiveFocus();
        type(window, u"s3cret"_s);
        app.api->answer(u"setMcpApiKey"_s,
                        server(u"notes"_s, u"Team notes"_s, McpConnectionStatus::connected, McpAuthType::apiKey));
        click(window, named(view->content(), u"mcpSaveKey"_s));
        QTRY_COMPARE(app.api->callCount(u"setMcpApiKey"_s), 1);
        const QJsonObject sent = app.api->callsOf(u"setMcpApiKey"_s).first().arguments;
        QCOMPARE(sent.value(u"connectionId"_s).toString(), u"notes"_s);
        QCOMPARE(sent.value(u"headerName"_s).toString(), u"X-Key"_s);
        QCOMPARE(sent.value(u"value"_s).toString(), u"s3cret"_s);
        QTRY_VERIFY(!named(view->content(), u"mcpApiKeyCard"_s)->isVisible());
        QTRY_VERIFY(named(view->content(), u"mcpJustConnected"_s)->isVisible());
        // The server's notice stands under the MCP servers' heading, not under "Connect GitHub".
        QVERIFY(servers->isAncestorOf(named(view->content(), u"mcpJustConnected"_s)));
        click(window, named(view->content(), u"mcpDismiss"_s));
        QTRY_VERIFY(!named(view->content(), u"mcpJustConnected"_s)->isVisible());

        // A featured server connects with one click; its card then leads to the current Kov's tools.
        app.api->answer(u"createMcpConnection"_s,
                        server(u"wiki"_s, u"Wiki"_s, McpConnectionStatus::connected, McpAuthType::none));
        const QList<QQuickItem *> cards = visibleNamed(view->content(), u"mcpQuickAddCard"_s);
        QCOMPARE(cards.size(), 1);
        click(window, visibleNamed(cards.first(), u"directoryConnectButton"_s).value(0));
        QTRY_COMPARE(app.api->callCount(u"createMcpConnection"_s), 1);
        QCOMPARE(app.api->callsOf(u"createMcpConnection"_s).first().arguments.value(u"directoryId"_s).toString(),
                 u"wiki"_s);
        QTRY_VERIFY(visibleNamed(cards.first(), u"connectedLabel"_s).size() == 1);
        QTRY_VERIFY(named(view->content(), u"mcpJustConnected"_s)->isVisible());
        click(window, named(view->content(), u"mcpChooseTools"_s));
        QTRY_COMPARE(panels->currentKind(), InspectorPanel::Kind::KovConnections);
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // The MCP part's messages are its own and are seen: a failed load says so inside the MCP servers card,
    // not under "Connect GitHub"; a refused address, sent from the form at the bottom, brings its sentence
    // into view; a directory row's description takes the row's width.
    void messagesSitInTheirSectionAndComeIntoView()
    {
        kov::test::SignedInWindow w;
        w.open({kov::test::kovRecord(u"kov_1"_s, u"Scout"_s)});
        if (QTest::currentTestFailed())
            return;
        AppFixture &app = w.app;
        QQuickItem *content = w.view->content();
        QQuickWindow *window = content->window();

        DirectoryServer listed = entry(u"ledger"_s, u"Ledger"_s);
        listed.featured = false;
        listed.category = DirectoryCategory::work;
        listed.description = u"Reads and files the entries of your team's books"_s;
        app.api->answer(u"connections"_s, QList<Connection>{});
        // Enough servers in the lists that the address form is far below the servers card.
        QList<DirectoryServer> servers{entry(u"wiki"_s, u"Wiki"_s), listed};
        for (int i = 0; i < 10; ++i) {
            DirectoryServer more = listed;
            more.id = u"more%1"_s.arg(i);
            more.displayName = u"More %1"_s.arg(i);
            servers.append(more);
        }
        app.api->answer(u"mcpDirectory"_s, McpDirectory{servers, true});
        app.api->fail(u"mcpConnections"_s, APIError::server(APIErrorCode::notFound, u"Not found"_s, std::nullopt,
                                                            std::nullopt, 404, std::nullopt));
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Connections));
        QQuickItem *error = nullptr;
        QTRY_VERIFY((error = named(content, u"mcpError"_s)) && error->isVisible());
        QCOMPARE(error->property("text").toString(), u"This item is not available."_s);
        QQuickItem *serversCard = named(content, u"mcpServersSection"_s);
        QVERIFY(serversCard->isAncestorOf(error));
        QVERIFY(!named(content, u"githubSection"_s)->isAncestorOf(error));

        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = visibleNamed(content, u"mcpDirectoryRow"_s).value(0)));
        QQuickItem *description = named(row, u"directoryDescription"_s);
        QTRY_VERIFY2(description->width() > row->width() / 2,
                     qPrintable(u"%1 of %2"_s.arg(description->width()).arg(row->width())));

        // The address form is at the bottom of the panel; the refusal comes into view from there.
        QQuickItem *panel = named(content, u"connectionsPanel"_s);
        QQuickItem *urlField = named(content, u"mcpUrlField"_s);
        QQuickItem *flick = urlField;
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        QVERIFY(flick);
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        QTRY_VERIFY(urlField->mapToItem(panel, QPointF(0, 0)).y() < panel->height());
        QVERIFY(error->mapToItem(panel, QPointF(0, error->height())).y() < 0);
        app.api->fail(u"createMcpConnection"_s,
                      APIError::server(APIErrorCode::validationFailed, u"mcp_url_refused: private address"_s,
                                       std::nullopt, std::nullopt, 422, std::nullopt));
        urlField->forceActiveFocus(Qt::TabFocusReason);
        type(window, u"https://10.0.0.1/mcp"_s);
        click(window, named(content, u"mcpConnectUrl"_s));
        QTRY_COMPARE(app.api->callCount(u"createMcpConnection"_s), 1);
        QTRY_VERIFY(error->property("text").toString().startsWith(u"This address is not allowed."_s));
        QTRY_VERIFY2(error->mapToItem(panel, QPointF(0, 0)).y() >= 0 &&
                         error->mapToItem(panel, QPointF(0, error->height())).y() <= panel->height(),
                     qPrintable(QString::number(error->mapToItem(panel, QPointF(0, 0)).y())));
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // A GitHub connect that failed says so under GitHub's own heading, so that it cannot be read as an MCP
    // server's (the two browser sign-ins fail in the same words).
    void gitHubsMessagesStandUnderItsHeading()
    {
        kov::test::SignedInWindow w;
        w.open({kov::test::kovRecord(u"kov_1"_s, u"Scout"_s)});
        if (QTest::currentTestFailed())
            return;
        AppFixture &app = w.app;
        QQuickItem *content = w.view->content();
        app.api->answer(u"connections"_s, QList<Connection>{});
        app.api->answer(u"mcpDirectory"_s, McpDirectory{{entry(u"wiki"_s, u"Wiki"_s)}, true});
        app.api->answer(u"mcpConnections"_s,
                        QList{server(u"notes"_s, u"Team notes"_s, McpConnectionStatus::connected, McpAuthType::none)});
        app.api->fail(u"startGitHubConnection"_s, APIError::server(APIErrorCode::internal, u"Busy"_s, std::nullopt,
                                                                   std::nullopt, 500, std::nullopt));
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Connections));
        QQuickItem *connect = nullptr;
        QTRY_VERIFY((connect = named(content, u"connectButton"_s)) && connect->isVisible() && connect->isEnabled());
        connect->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(content->window(), Qt::Key_Return);
        QQuickItem *error = nullptr;
        QTRY_VERIFY((error = named(content, u"connectionsError"_s)) && error->isVisible());
        QVERIFY(named(content, u"githubSection"_s)->isAncestorOf(error));
        QVERIFY(!named(content, u"mcpSection"_s)->isAncestorOf(error));
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // With no Kov open, "Choose tools for a Kov" offers the Kovs in a menu; a name is shown as typed, never
    // read as markup, and choosing it opens that Kov's Connected apps.
    void chooseToolsThroughTheKovMenu()
    {
        const Kov atlas = kov::test::kovRecord(u"kov_2"_s, u"<b>Atlas</b>"_s);
        kov::test::SignedInWindow w;
        w.open({kov::test::kovRecord(u"kov_1"_s, u"Scout"_s), atlas});
        if (QTest::currentTestFailed())
            return;
        AppFixture &app = w.app;
        kov::test::RootWindow *view = w.view.get();
        PanelRouter *panels = w.panels;
        QQuickWindow *window = view->content()->window();

        app.api->answer(u"connections"_s, QList<Connection>());
        app.api->answer(u"mcpDirectory"_s, McpDirectory{{entry(u"wiki"_s, u"Wiki"_s)}, true});
        app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        QTRY_COMPARE(visibleNamed(view->content(), u"mcpQuickAddCard"_s).size(), 1);
        app.api->answer(u"createMcpConnection"_s,
                        server(u"wiki"_s, u"Wiki"_s, McpConnectionStatus::connected, McpAuthType::none));
        click(window,
              visibleNamed(visibleNamed(view->content(), u"mcpQuickAddCard"_s).first(), u"directoryConnectButton"_s)
                  .value(0));
        QTRY_VERIFY(named(view->content(), u"mcpJustConnected"_s)->isVisible());
        QVERIFY(panels->currentKovId().isEmpty());
        click(window, named(view->content(), u"mcpChooseTools"_s));
        QTRY_COMPARE(visibleNamed(window->contentItem(), u"mcpKovChoice"_s).size(), 2);
        QQuickItem *choice = visibleNamed(window->contentItem(), u"mcpKovChoice"_s).at(1);
        QList<QQuickItem *> texts;
        QList<QQuickItem *> items{choice};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (item->inherits("QQuickText") && item->isVisible())
                texts.append(item);
            items.append(item->childItems());
        }
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->property("text").toString(), atlas.name);
        QCOMPARE(texts.first()->property("textFormat").toInt(), int(Qt::PlainText));
        click(window, choice);
        QTRY_COMPARE(panels->currentKind(), InspectorPanel::Kind::KovConnections);
        QCOMPARE(panels->current()->kov()->id, atlas.id);
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // A Kov's Connected apps panel, under Selected: the server switched on, one tool chosen and its mode
    // set, saved; with no server at all, "Add MCP server" leads to the account's servers.
    void kovToolsInTheWindow()
    {
        const Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        kov::test::SignedInWindow w;
        w.open({scout});
        if (QTest::currentTestFailed())
            return;
        AppFixture &app = w.app;
        kov::test::RootWindow *view = w.view.get();
        PanelRouter *panels = w.panels;
        QQuickWindow *window = view->content()->window();

        McpConnection notes = server(u"notes"_s, u"Team notes"_s, McpConnectionStatus::connected, McpAuthType::oauth);
        McpTool search;
        search.name = u"search"_s;
        search.title = u"Search notes"_s;
        search.annotations.readOnlyHint = true;
        McpTool remove;
        remove.name = u"delete_page"_s;
        remove.annotations.destructiveHint = true;
        notes.tools = QList{search, remove};
        app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        app.api->answer(u"connections"_s, QList<Connection>());
        app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        app.api->answer(u"mcpConnections"_s, QList{notes});
        app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        app.api->answer(u"mcpConnection"_s, notes);
        panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = scout}));
        QTRY_VERIFY(named(view->content(), u"mcpGrantSection"_s));
        QQuickItem *section = named(view->content(), u"mcpGrantSection"_s);
        QVERIFY(!named(section, u"mcpToolRow"_s)->isVisible()); // the server is off
        click(window, named(section, u"mcpServerToggle"_s));
        QTRY_COMPARE(visibleNamed(section, u"mcpToolRow"_s).size(), 2);
        QVERIFY(visibleNamed(section, u"mcpModePicker"_s).isEmpty()); // nothing chosen yet
        click(window, visibleNamed(visibleNamed(section, u"mcpToolRow"_s).at(1), u"mcpToolToggle"_s).value(0));
        QTRY_COMPARE(visibleNamed(section, u"mcpModePicker"_s).size(), 1);
        QTRY_COMPARE(named(section, u"mcpToolCounter"_s)->property("text").toString(), u"1 of 40 tools chosen"_s);
        click(window, visibleNamed(section, u"mcpRunMode"_s).value(0));
        KovMcpGrant saved;
        saved.kovId = scout.id;
        saved.connectionId = notes.id;
        saved.tools = {KovMcpGrantTool{u"delete_page"_s, McpToolMode::runWithoutAsking, false}};
        app.api->answer(u"setKovMcpGrant"_s, saved);
        click(window, named(section, u"mcpSaveGrantButton"_s));
        QTRY_COMPARE(app.api->callCount(u"setKovMcpGrant"_s), 1);
        const QJsonArray tools = app.api->callsOf(u"setKovMcpGrant"_s).first().arguments.value(u"tools"_s).toArray();
        QCOMPARE(tools.size(), 1);
        QCOMPARE(tools.first().toObject().value(u"name"_s).toString(), u"delete_page"_s);
        QCOMPARE(tools.first().toObject().value(u"mode"_s).toString(), u"run_without_asking"_s);
        QTRY_VERIFY(named(section, u"mcpRemoveAccessButton"_s) &&
                    named(section, u"mcpRemoveAccessButton"_s)->isVisible());

        // Another Kov panel over an account without MCP servers offers to add one.
        app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        app.api->answer(u"connections"_s, QList<Connection>());
        app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        panels->closeAll();
        panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = scout}));
        QTRY_VERIFY(named(view->content(), u"addMcpServerButton"_s) &&
                    named(view->content(), u"addMcpServerButton"_s)->isVisible());
        app.api->answer(u"connections"_s, QList<Connection>());
        app.api->answer(u"mcpDirectory"_s, McpDirectory{});
        app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        click(window, named(view->content(), u"addMcpServerButton"_s));
        QTRY_COMPARE(panels->currentKind(), InspectorPanel::Kind::McpConnections);
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // Under All access the panel's list of what the Kov can use names its MCP servers too, and shows no
    // per-server MCP sections.
    void serversUnderAllAccessInTheWindow()
    {
        const Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        kov::test::SignedInWindow w;
        w.open({scout});
        if (QTest::currentTestFailed())
            return;
        AppFixture &app = w.app;
        kov::test::RootWindow *view = w.view.get();
        PanelRouter *panels = w.panels;

        McpConnection notes = server(u"notes"_s, u"Team notes"_s, McpConnectionStatus::connected, McpAuthType::oauth);
        notes.toolCount = 3;
        app.api->answer(u"mcpConnection"_s, notes);
        app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::all});
        app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        app.api->answer(u"connections"_s, QList<Connection>());
        app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        app.api->answer(u"mcpConnections"_s, QList{notes});
        app.api->answer(u"kovMcpGrants"_s, QList<KovMcpGrant>());
        panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = scout}));
        QTRY_VERIFY(named(view->content(), u"implicitSection"_s) &&
                    named(view->content(), u"implicitSection"_s)->isVisible());
        QQuickItem *implicit = named(view->content(), u"implicitSection"_s);
        QTRY_COMPARE(visibleNamed(implicit, u"implicitLine"_s).size(), 1);
        QQuickItem *line = visibleNamed(implicit, u"implicitLine"_s).first();
        QCOMPARE(line->property("title").toString(), u"Team notes"_s);
        QCOMPARE(line->property("detail").toString(), u"3 tools \u00b7 tools that change data ask you first"_s);
        QVERIFY(line->property("note").toString().isEmpty());
        QCOMPARE(line->property("symbol").toString(), u"server.rack"_s);
        QVERIFY(!named(view->content(), u"kovMcpSections"_s)->isVisible());
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // Quick add says what is true of a server connected from it: "Connected" only while its connection works;
    // one that still needs its sign-in, or whose sign-in expired, shows that on its card and its row instead.
    void quickAddSaysWhatIsTrue_data()
    {
        QTest::addColumn<bool>("featured");
        QTest::addColumn<McpConnectionStatus>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a card, connected") << true << McpConnectionStatus::connected << u"Connected"_s;
        QTest::newRow("a card, needing sign-in") << true << McpConnectionStatus::needsAuth << u"Needs sign-in"_s;
        QTest::newRow("a row, sign-in expired") << false << McpConnectionStatus::expired << u"Sign-in expired"_s;
    }
    void quickAddSaysWhatIsTrue()
    {
        QFETCH(bool, featured);
        QFETCH(McpConnectionStatus, status);
        QFETCH(QString, shown);
        const Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        kov::test::SignedInWindow w;
        w.open({scout});
        if (QTest::currentTestFailed())
            return;
        DirectoryServer wiki = entry(u"wiki"_s, u"Wiki"_s);
        wiki.authType = McpAuthType::oauth;
        wiki.featured = featured;
        wiki.category = DirectoryCategory::research;
        w.app.api->answer(u"connections"_s, QList<Connection>());
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{{wiki}, true});
        w.app.api->answer(u"mcpConnections"_s, QList{server(u"wiki"_s, u"Wiki"_s, status, McpAuthType::oauth)});
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        const QString name = featured ? u"mcpQuickAddCard"_s : u"mcpDirectoryRow"_s;
        QQuickItem *found = nullptr;
        QTRY_VERIFY((found = named(w.view->content(), name)) && found->isVisible());
        QTRY_VERIFY(kov::test::showing(found, shown));
        if (status != McpConnectionStatus::connected)
            QVERIFY(!kov::test::showing(found, u"Connected"_s));
        // A server connected from it has nothing to connect.
        QVERIFY(visibleNamed(found, u"directoryConnectButton"_s).isEmpty());
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // A browser sign-in that did not finish says so, until the server is connected after all (its page was
    // finished later, and the service says so): the sentence goes, and the card says it is connected.
    void aSignInThatDidNotFinishIsForgottenOnceConnected()
    {
        const Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        // No browser can be opened: the sign-in does not finish.
        kov::test::SignedInWindow w(std::make_shared<kov::test::FakeWebAuthenticator>());
        w.open({scout});
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = w.view->content()->window();
        DirectoryServer wiki = entry(u"wiki"_s, u"Wiki"_s);
        wiki.authType = McpAuthType::oauth;
        w.app.api->answer(u"connections"_s, QList<Connection>());
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{{wiki}, true});
        w.app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        w.app.api->answer(u"createMcpConnection"_s,
                          server(u"wiki"_s, u"Wiki"_s, McpConnectionStatus::needsAuth, McpAuthType::oauth));
        ConnectionStart start;
        start.authorizeUrl = u"https://wiki.example/authorize"_s;
        start.state = u"st_1"_s;
        start.expiresAt = w.app.clock.now().addSecs(600);
        w.app.api->answer(u"startMcpAuth"_s, start);
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = named(w.view->content(), u"mcpQuickAddCard"_s)) && card->isVisible());
        click(window, visibleNamed(card, u"directoryConnectButton"_s).value(0));
        QQuickItem *error = named(w.view->content(), u"mcpError"_s);
        QTRY_VERIFY(error->isVisible() &&
                    kov::test::showing(error, u"The browser sign-in did not finish. Try again."_s));
        QVERIFY(kov::test::showing(card, u"Needs sign-in"_s));

        Q_EMIT w.app.app->session()->workspaceEvents()->mcpConnectionUpdated(
            server(u"wiki"_s, u"Wiki"_s, McpConnectionStatus::connected, McpAuthType::oauth));
        QTRY_VERIFY(kov::test::showing(card, u"Connected"_s));
        QTRY_VERIFY(!error->isVisible());
        QVERIFY(!kov::test::showing(w.view->content(), u"The browser sign-in did not finish. Try again."_s));
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }

    // A server of the directory's lists shows its name whatever it offers, also at the narrowest window: the
    // note of one that cannot be connected now wraps beside its Connect instead of taking the name's room.
    void directoryRowsShowTheirNames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<DirectoryHealth>("health");
        QTest::newRow("full width, degraded") << QSize(1240, 760) << DirectoryHealth::degraded;
        QTest::newRow("640 px, degraded") << QSize(640, 760) << DirectoryHealth::degraded;
        QTest::newRow("640 px, connectable") << QSize(640, 760) << DirectoryHealth::ok;
    }
    void directoryRowsShowTheirNames()
    {
        QFETCH(QSize, size);
        QFETCH(DirectoryHealth, health);
        const Kov scout = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s);
        kov::test::SignedInWindow w;
        w.open({scout});
        if (QTest::currentTestFailed())
            return;
        w.view->resize(size);
        DirectoryServer payments = entry(u"payments"_s, u"Payments"_s);
        payments.featured = false;
        payments.category = DirectoryCategory::payments;
        payments.description = u"Look up payments and customers."_s;
        payments.health = health;
        w.app.api->answer(u"connections"_s, QList<Connection>());
        w.app.api->answer(u"mcpDirectory"_s, McpDirectory{{payments}, true});
        w.app.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        w.panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
        QTRY_VERIFY(named(w.view->content(), u"mcpDirectoryRow"_s));
        QQuickItem *row = named(w.view->content(), u"mcpDirectoryRow"_s);
        QTRY_VERIFY(row->isVisible());
        w.view->window.grabWindow();
        QQuickItem *name = kov::test::showing(row, u"Payments"_s);
        QVERIFY(name);
        QVERIFY2(!name->property("truncated").toBool(),
                 qPrintable(u"the name is cut to %1 of its %2 pixels"_s.arg(name->width()).arg(name->implicitWidth())));
        QQuickItem *note = named(row, u"unavailableNote"_s);
        QCOMPARE(note && note->isVisible(), health == DirectoryHealth::degraded);
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }
};

} // namespace kov::tst_mcpwindow

KOVS_TEST_MAIN(kov::tst_mcpwindow::TestMcpWindow);
#include "tst_mcpwindow.moc"
