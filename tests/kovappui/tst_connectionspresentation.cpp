#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "connections/connectionrowlistmodel.h"
#include "connections/connectionspresentation.h"
#include "connections/connectionsscreen.h"
#include "connections/grantsectionlistmodel.h"
#include "connections/implicitaccesslistmodel.h"
#include "connections/kovaccesssummary.h"
#include "connections/kovconnectionsscreen.h"
#include "fakeclock.h"
#include "fakeconnectionsapi.h"
#include "fakedelegationapi.h"
#include "fakemcpapi.h"
#include "fakewebauthenticator.h"
#include "shell/panelrouter.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_connectionspresentation {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

Connection account(const QString &id, ConnectionStatus status = ConnectionStatus::connected,
                   const QString &provider = u"github"_s)
{
    Connection c;
    c.id = id;
    c.provider = provider;
    c.accountLabel = u"octo-"_s + id;
    c.status = status;
    c.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    c.updatedAt = c.createdAt;
    return c;
}

KovConnectionGrant grantOn(const QString &connectionId, QList<QString> repositories)
{
    KovConnectionGrant g;
    g.kovId = u"kov_1"_s;
    g.connectionId = connectionId;
    g.repositories = std::move(repositories);
    g.operations = {u"get_issue"_s};
    g.updatedAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    return g;
}

McpConnection mcpServer(const QString &id, int toolCount, McpConnectionStatus status)
{
    McpConnection c;
    c.id = id;
    c.displayName = u"Linear "_s + id;
    c.url = u"https://linear.example/mcp"_s;
    c.status = status;
    c.toolCount = toolCount;
    return c;
}

using Edit = std::function<void(KovGrantsModel &)>;

} // namespace

class TestConnectionsPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionRows_data()
    {
        QTest::addColumn<Connection>("connection");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("explained");

        QTest::newRow("connected") << account(u"a"_s) << u"Connected"_s << int(StatusTone::Pass) << u"GitHub"_s
                                   << false;
        QTest::newRow("expired") << account(u"a"_s, ConnectionStatus::expired) << u"Expired"_s
                                 << int(StatusTone::Warning) << u"GitHub"_s << true;
        QTest::newRow("revoked") << account(u"a"_s, ConnectionStatus::revoked) << u"Access revoked"_s
                                 << int(StatusTone::Alert) << u"GitHub"_s << true;
        QTest::newRow("needs attention") << account(u"a"_s, ConnectionStatus::needsAttention) << u"Needs attention"_s
                                         << int(StatusTone::Warning) << u"GitHub"_s << true;
        QTest::newRow("unknown") << account(u"a"_s, ConnectionStatus::unknown) << u"Unknown state"_s
                                 << int(StatusTone::Alert) << u"GitHub"_s << true;
        QTest::newRow("another provider, capitalised")
            << account(u"a"_s, ConnectionStatus::connected, u"acme cloud"_s) << u"Connected"_s << int(StatusTone::Pass)
            << u"Acme Cloud"_s << false;
        QTest::newRow("GitHub only when written exactly")
            << account(u"a"_s, ConnectionStatus::connected, u"GITHUB"_s) << u"Connected"_s << int(StatusTone::Pass)
            << u"Github"_s << false;
    }

    void connectionRows()
    {
        QFETCH(Connection, connection);
        QFETCH(QString, status);
        QFETCH(int, tone);
        QFETCH(QString, provider);
        QFETCH(bool, explained);

        ConnectionRowListModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRows({connection}, {u"a"_s});
        using R = ConnectionRowListModel;
        QCOMPARE(rows.value(0, R::StatusTextRole).toString(), status);
        QCOMPARE(rows.value(0, R::StatusToneRole).toInt(), tone);
        QCOMPARE(rows.value(0, R::ProviderNameRole).toString(), provider);
        QCOMPARE(!rows.value(0, R::ExplanationRole).toString().isEmpty(), explained);
        // Reconnect is offered exactly where there is something to mend.
        QCOMPARE(rows.value(0, R::CanReconnectRole).toBool(), explained);
        QVERIFY(rows.value(0, R::DisconnectingRole).toBool());
    }

    void scopesLine_data()
    {
        QTest::addColumn<QList<QString>>("scopes");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QList<QString>() << QString();
        QTest::newRow("two") << QList<QString>{u"repo"_s, u"read:org"_s} << u"Access: repo, read:org"_s;
    }

    void scopesLine()
    {
        QFETCH(QList<QString>, scopes);
        QFETCH(QString, line);
        Connection c = account(u"a"_s);
        c.scopes = scopes;
        QCOMPARE(ConnectionTexts::scopesLine(c), line);
    }

    void connectionsPanelStates_data()
    {
        QTest::addColumn<bool>("hasConnections");
        QTest::addColumn<bool>("hasLoaded");
        QTest::addColumn<bool>("showsEmptyText");
        QTest::newRow("before the first load") << false << false << false;
        QTest::newRow("loaded empty") << false << true << true;
        QTest::newRow("loaded with accounts") << true << true << false;
    }

    void connectionsPanelStates()
    {
        QFETCH(bool, hasConnections);
        QFETCH(bool, hasLoaded);
        QFETCH(bool, showsEmptyText);
        QCOMPARE(ConnectionsScreen::showsEmptyText(hasConnections, hasLoaded), showsEmptyText);
        QCOMPARE(ConnectionsScreen::connectTitle(false), u"Connect GitHub"_s);
        QCOMPARE(ConnectionsScreen::connectTitle(true), u"Connecting\u2026"_s);
        QCOMPARE(ConnectionsScreen::disconnectMessage(u"octo"_s),
                 u"Kovs stop using octo at once. A request already sent to GitHub can still finish. Pending "
                 "approvals for it cannot run."_s);
    }

    // What one connection's grant section shows, read from the grants model.
    void grantSection_data()
    {
        QTest::addColumn<ConnectionStatus>("status");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("toggleLocked");
        QTest::addColumn<QString>("repositoriesTitle");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("statusLine");

        const Edit none = [](KovGrantsModel &) {};
        QTest::newRow("connected, no grant") << ConnectionStatus::connected << false << none << false
                                             << u"Repositories (0 chosen)"_s << false << u"GitHub \u00b7 Connected"_s;
        QTest::newRow("expired without a grant is locked")
            << ConnectionStatus::expired << false << none << true << u"Repositories (0 chosen)"_s << false
            << u"GitHub \u00b7 Expired"_s;
        QTest::newRow("expired with a grant can be turned off")
            << ConnectionStatus::expired << true << Edit([](KovGrantsModel &m) { m.setEnabled(u"c"_s, false); })
            << false << u"Repositories (2 chosen)"_s << true << u"GitHub \u00b7 Expired"_s;
        QTest::newRow("a chosen name no longer listed still counts")
            << ConnectionStatus::connected << true
            << Edit([](KovGrantsModel &m) { m.toggleRepository(u"c"_s, u"o/new"_s); }) << false
            << u"Repositories (3 chosen)"_s << true << u"GitHub \u00b7 Connected"_s;
    }

    void grantSection()
    {
        QFETCH(ConnectionStatus, status);
        QFETCH(bool, granted);
        QFETCH(Edit, edit);
        QFETCH(bool, toggleLocked);
        QFETCH(QString, repositoriesTitle);
        QFETCH(bool, canSave);
        QFETCH(QString, statusLine);

        const auto api = std::make_shared<kov::test::FakeConnectionsAPI>();
        api->answer(u"connections"_s, QList{account(u"c"_s, status)});
        api->answer(u"kovGrants"_s,
                    granted ? QList{grantOn(u"c"_s, {u"o/a"_s, u"o/gone"_s})} : QList<KovConnectionGrant>());
        KovGrantsModel grants(AccountContext(), {api}, u"kov_1"_s);
        kov::test::runTask(grants.awaitLoad());
        edit(grants);

        GrantSectionListModel sections;
        QAbstractItemModelTester tester(&sections, QAbstractItemModelTester::FailureReportingMode::QtTest);
        sections.setModel(&grants);
        using R = GrantSectionListModel;
        QCOMPARE(sections.count(), 1);
        QCOMPARE(sections.value(0, R::ToggleLockedRole).toBool(), toggleLocked);
        QCOMPARE(sections.value(0, R::RepositoriesTitleRole).toString(), repositoriesTitle);
        QCOMPARE(sections.value(0, R::CanSaveRole).toBool(), canSave);
        QCOMPARE(sections.value(0, R::StatusLineRole).toString(), statusLine);
        QCOMPARE(sections.value(0, R::HasGrantRole).toBool(), granted);
        // A new draft reads every operation but creating issues.
        const QVariantList operations = sections.value(0, R::OperationsRole).toList();
        QCOMPARE(operations.size(), 4);
        QCOMPARE(operations.at(3).toMap().value(u"label"_s).toString(),
                 u"Create issues (needs your approval each time)"_s);
        if (!granted)
            QCOMPARE(operations.at(0).toMap().value(u"on"_s).toBool(), true);
        QVERIFY(!operations.at(3).toMap().value(u"on"_s).toBool());
    }

    void repositoriesBeforeAndAfterTheirFetch()
    {
        const auto api = std::make_shared<kov::test::FakeConnectionsAPI>();
        api->answer(u"connections"_s, QList{account(u"c"_s)});
        api->answer(u"kovGrants"_s, QList{grantOn(u"c"_s, {u"o/gone"_s})});
        KovGrantsModel grants(AccountContext(), {api}, u"kov_1"_s);
        kov::test::runTask(grants.awaitLoad());
        using R = GrantSectionListModel;
        GrantSectionListModel sections;
        sections.setModel(&grants);
        QVariantList rows = sections.value(0, R::RepositoriesRole).toList();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value(u"available"_s).toBool(), false);
        QVERIFY(!sections.value(0, R::ShowsNoRepositoryRole).toBool());

        // While a fetch runs the empty note waits; a fetch with nothing leaves only the chosen name.
        api->hold(u"repositories"_s);
        api->answer(u"repositories"_s, QList<Repository>());
        QCoro::Task<> fetching = grants.awaitLoadRepositories(u"c"_s);
        grants.toggleRepository(u"c"_s, u"o/gone"_s);
        sections.setModel(&grants);
        QVERIFY(sections.value(0, R::LoadingRepositoriesRole).toBool());
        QVERIFY(!sections.value(0, R::ShowsNoRepositoryRole).toBool());
        api->release(u"repositories"_s);
        kov::test::runTask(std::move(fetching));
        sections.setModel(&grants);
        QVERIFY(sections.value(0, R::ShowsNoRepositoryRole).toBool());
    }

    void implicitLines()
    {
        ImplicitAccessListModel lines;
        QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        lines.setConnections({account(u"a"_s), account(u"b"_s, ConnectionStatus::unknown)});
        using R = ImplicitAccessListModel;
        QCOMPARE(lines.value(0, R::DetailRole).toString(),
                 u"GitHub \u00b7 all repositories \u00b7 creating an issue asks you first"_s);
        QVERIFY(lines.value(0, R::NoteRole).toString().isEmpty());
        QCOMPARE(lines.value(1, R::NoteRole).toString(),
                 u"This app does not know this state. Reconnect, or update the app."_s);
    }

    // Under All access the list names the Kov's MCP servers after its GitHub accounts, each with its tool
    // count and the note of its state; the empty sentence shows only when both lists are empty.
    void implicitMcpLines_data()
    {
        QTest::addColumn<QList<Connection>>("accounts");
        QTest::addColumn<QList<McpConnection>>("servers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("empty");
        using S = McpConnectionStatus;
        const QString asks = u" \u00b7 tools that change data ask you first"_s;
        const QString github = u"GitHub \u00b7 all repositories \u00b7 creating an issue asks you first"_s;
        QTest::newRow("nothing") << QList<Connection>() << QList<McpConnection>() << QStringList() << QStringList()
                                 << QStringList() << true;
        QTest::newRow("servers only, 0, 1 and 5 tools")
            << QList<Connection>()
            << QList{mcpServer(u"a"_s, 0, S::connected), mcpServer(u"b"_s, 1, S::connected),
                     mcpServer(u"c"_s, 5, S::connected)}
            << QStringList{u"Linear a"_s, u"Linear b"_s, u"Linear c"_s}
            << QStringList{u"No tools"_s + asks, u"1 tool"_s + asks, u"5 tools"_s + asks}
            << QStringList{QString(), QString(), QString()} << false;
        QTest::newRow("an account, then servers that need the user")
            << QList{account(u"g"_s)} << QList{mcpServer(u"x"_s, 2, S::needsAuth), mcpServer(u"y"_s, 2, S::unknown)}
            << QStringList{u"octo-g"_s, u"Linear x"_s, u"Linear y"_s}
            << QStringList{github, u"2 tools"_s + asks, u"2 tools"_s + asks}
            << QStringList{QString(), u"Sign in to let Kovs use this server."_s,
                           u"This app does not know this state. Refresh, or update the app."_s}
            << false;
    }

    void implicitMcpLines()
    {
        QFETCH(QList<Connection>, accounts);
        QFETCH(QList<McpConnection>, servers);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, details);
        QFETCH(QStringList, notes);
        QFETCH(bool, empty);
        const auto api = std::make_shared<kov::test::FakeConnectionsAPI>();
        api->answer(u"connections"_s, accounts);
        api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        KovGrantsModel grants(AccountContext(), {api}, u"kov_1"_s);
        kov::test::runTask(grants.awaitLoad());
        KovMcpGrantsModel mcp(u"kov_1"_s, {std::make_shared<kov::test::FakeMcpAPI>()}, servers, {});
        KovConnectionsScreen screen;
        QAbstractItemModelTester tester(screen.implicitLines(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        screen.show(nullptr, &grants, nullptr, u"Scout"_s);
        screen.setMcpGrants(&mcp);
        using R = ImplicitAccessListModel;
        const ImplicitAccessListModel *lines = screen.implicitLines();
        QStringList shownTitles, shownDetails, shownNotes;
        for (int i = 0; i < lines->count(); ++i) {
            shownTitles << lines->value(i, R::TitleRole).toString();
            shownDetails << lines->value(i, R::DetailRole).toString();
            shownNotes << lines->value(i, R::NoteRole).toString();
            QCOMPARE(lines->value(i, R::SymbolRole).toString(),
                     i < accounts.size() ? u"curlybraces"_s : u"server.rack"_s);
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownDetails, details);
        QCOMPARE(shownNotes, notes);
        QCOMPARE(screen.showsImplicitEmpty(), empty);
    }

    void kovTexts()
    {
        QCOMPARE(KovConnectionsScreen::allDetail(u"Scout"_s),
                 u"Scout can use every connected account and MCP server. Anything that changes data asks you first."_s);
        QCOMPARE(KovConnectionsScreen::emptyText(u"Scout"_s),
                 u"No account is connected yet. Connect GitHub, then choose what Scout may use."_s);
        QCOMPARE(KovConnectionsScreen::implicitHeader(u"Scout"_s), u"What Scout can use"_s);
        QCOMPARE(KovConnectionsScreen::sectionFooter(u"Scout"_s),
                 u"Scout can use only the repositories and operations you choose. Creating an issue always needs "
                 "your approval."_s);
        QCOMPARE(KovConnectionsScreen::allTitle(), u"All (writes ask first)"_s);
        QCOMPARE(KovConnectionsScreen::selectedTitle(), u"Selected"_s);
    }

    // The empty state's "Connect GitHub" runs in the account's connections model: it ends with its notice also
    // when the Kov's panel closed while it ran; a panel still open then lists its grants again.
    void aConnectFromTheKovPanelOutlivesIt_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("closes");
        QTest::newRow("panel stays open") << true << false;
        QTest::newRow("panel closes first") << true << true;
        QTest::newRow("every answer at once") << false << false;
    }

    void aConnectFromTheKovPanelOutlivesIt()
    {
        QFETCH(bool, held);
        QFETCH(bool, closes);
        kov::test::FakeClock clock;
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        const auto api = std::make_shared<kov::test::FakeConnectionsAPI>();
        const auto browser = std::make_shared<kov::test::FakeWebAuthenticator>();
        ConnectionsModel accounts(context, {api, browser, u"kovapp"_s});
        api->answer(u"connections"_s, QList<Connection>());
        api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        KovGrantsModel grants(context, {api}, u"kov_1"_s);
        kov::test::runTask(grants.awaitLoad());
        auto *screen = new KovConnectionsScreen;
        screen->show(nullptr, &grants, &accounts, u"Scout"_s);

        if (held)
            api->hold(u"startGitHubConnection"_s);
        api->answer(u"startGitHubConnection"_s,
                    ConnectionStart{u"https://github.example.com/authorize"_s, u"state-1"_s, clock.now().addSecs(600)});
        browser->answer(QUrl(u"kovapp://connections/complete?code=c&state=state-1"_s));
        api->answer(u"completeGitHubConnection"_s, account(u"c"_s));
        api->answer(u"connections"_s, QList{account(u"c"_s)});
        api->answer(u"connections"_s, QList{account(u"c"_s)}); // the grants' own list
        api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        screen->connectGitHub();
        if (held) {
            QVERIFY(screen->isConnecting());
            if (closes)
                delete screen;
            api->release(u"startGitHubConnection"_s);
        }
        kov::test::drainEventLoop();

        QVERIFY(!accounts.isConnecting());
        QCOMPARE(accounts.notice(), u"Connected to GitHub as octo-c."_s);
        QCOMPARE(accounts.connections().size(), 1);
        QCOMPARE(api->callCount(u"kovGrants"_s), closes ? 1 : 2);
        QCOMPARE(grants.connections().size(), closes ? 0 : 1);
        if (!closes)
            delete screen;
        kov::test::drainEventLoop();
    }

    // A mode the service confirmed lists both grant lists again; a mode not sent or refused lists nothing.
    void aConfirmedModeListsTheGrantsAgain_data()
    {
        QTest::addColumn<ConnectionAccessMode>("chosen");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("listedAgain");
        QTest::newRow("a new mode") << ConnectionAccessMode::all << false << 1;
        QTest::newRow("the mode held") << ConnectionAccessMode::selected << false << 0;
        QTest::newRow("refused") << ConnectionAccessMode::all << true << 0;
    }

    void aConfirmedModeListsTheGrantsAgain()
    {
        QFETCH(ConnectionAccessMode, chosen);
        QFETCH(bool, refused);
        QFETCH(int, listedAgain);
        const auto api = std::make_shared<kov::test::FakeConnectionsAPI>();
        const auto delegation = std::make_shared<kov::test::FakeDelegationAPI>();
        const auto mcpApi = std::make_shared<kov::test::FakeMcpAPI>();
        api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        delegation->answer(u"delegationSettings"_s, DelegationSettings{});
        KovAccessModel access(AccountContext(), {api, delegation}, u"kov_1"_s);
        KovGrantsModel grants(AccountContext(), {api}, u"kov_1"_s);
        KovMcpGrantsModel mcp(AccountContext(), {mcpApi}, u"kov_1"_s);
        KovConnectionsScreen screen;
        screen.show(&access, &grants, nullptr, u"Scout"_s);
        screen.setMcpGrants(&mcp);
        screen.load();
        kov::test::drainEventLoop();
        QVERIFY(screen.isSelected());
        const int grantsBefore = api->callCount(u"kovGrants"_s);
        const int mcpBefore = mcpApi->callCount(u"kovMcpGrants"_s);

        if (refused)
            api->fail(u"setConnectionAccess"_s, APIError::network(u"offline"_s));
        else
            api->answer(u"setConnectionAccess"_s, ConnectionAccess{chosen});
        if (chosen == ConnectionAccessMode::all)
            screen.chooseAll();
        else
            screen.chooseSelected();
        kov::test::drainEventLoop();

        QCOMPARE(screen.isAll(), chosen == ConnectionAccessMode::all && !refused);
        QCOMPARE(api->callCount(u"kovGrants"_s) - grantsBefore, listedAgain);
        QCOMPARE(mcpApi->callCount(u"kovMcpGrants"_s) - mcpBefore, listedAgain);
    }

    // A grant saved from the panel is stored even when the panel closes before the service answers.
    void aSaveOutlivesItsPanel()
    {
        kov::test::AppFixture app;
        app.api->answer(u"listKovs"_s, QList<Kov>{kov::test::kovRecord(u"kov_1"_s, u"Scout"_s)});
        app.startSignedIn();
        PanelRouter panels;
        panels.push(InspectorPanel::make(InspectorPanel::Kind::KovConnections,
                                         {.kov = kov::test::kovRecord(u"kov_1"_s, u"Scout"_s)}));
        app.api->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        app.api->answer(u"delegationSettings"_s, DelegationSettings{});
        app.api->answer(u"connections"_s, QList{account(u"c"_s)});
        app.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        auto *screen = new KovConnectionsScreen;
        screen->open(app.app->session()->connections(), &panels);
        const QPointer<KovGrantsModel> grants = screen->grants();
        QVERIFY(grants);
        kov::test::drainEventLoop();
        QCOMPARE(grants->connections().size(), 1);

        grants->setEnabled(u"c"_s, true);
        grants->toggleRepository(u"c"_s, u"o/a"_s);
        app.api->hold(u"setGrant"_s);
        app.api->answer(u"setGrant"_s, grantOn(u"c"_s, {u"o/a"_s}));
        bool stored = false;
        QObject::connect(grants, &KovGrantsModel::changed, grants,
                         [&stored, grants] { stored = stored || grants->grant(u"c"_s).has_value(); });
        screen->save(u"c"_s);
        QVERIFY(grants->isSaving(u"c"_s));
        delete screen;
        kov::test::drainEventLoop();
        QVERIFY(grants); // kept while the save runs
        app.api->release(u"setGrant"_s);
        kov::test::drainEventLoop();
        QVERIFY(!grants);
        QVERIFY(stored);
        kov::test::drainEventLoop();
    }

    // The editor's rows show the summaries under their panels' kinds, and nothing before they are known.
    void editorRowValues_data()
    {
        QTest::addColumn<std::optional<QString>>("connection");
        QTest::addColumn<std::optional<QString>>("delegation");
        QTest::newRow("nothing known") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("both") << std::optional(u"Selected"_s) << std::optional(u"2 Kovs"_s);
    }

    void editorRowValues()
    {
        QFETCH(std::optional<QString>, connection);
        QFETCH(std::optional<QString>, delegation);
        const KovAccessValues values = KovAccessSummary::values(connection, delegation);
        QCOMPARE(values.valueOf(int(InspectorPanel::Kind::KovConnections)), connection.value_or(QString()));
        QCOMPARE(values.valueOf(int(InspectorPanel::Kind::KovDelegation)), delegation.value_or(QString()));
        // No other row shows a value.
        QCOMPARE(values.valueOf(int(InspectorPanel::Kind::KovSkills)), QString());
        QCOMPARE(values.valueOf(int(InspectorPanel::Kind::Settings)), QString());
    }
};

} // namespace tst_connectionspresentation

KOVS_TEST_MAIN(tst_connectionspresentation::TestConnectionsPresentation);
#include "tst_connectionspresentation.moc"
