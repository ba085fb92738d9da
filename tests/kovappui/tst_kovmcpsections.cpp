#include "asynctest.h"
#include "connections/kovmcpscreen.h"
#include "connections/kovmcpsectionlistmodel.h"
#include "fakemcpapi.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QTest>

#include <memory>

namespace tst_kovmcpsections {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

McpTool tool(const QString &name, const QString &title = {}, bool readOnly = false, bool destructive = false)
{
    McpTool t;
    t.name = name;
    if (!title.isEmpty())
        t.title = title;
    t.schemaHash = u"h"_s;
    if (readOnly)
        t.annotations.readOnlyHint = true;
    if (destructive)
        t.annotations.destructiveHint = true;
    return t;
}

McpConnection server(const QString &id, McpConnectionStatus status, QList<McpTool> tools)
{
    McpConnection c;
    c.id = id;
    c.displayName = u"Linear"_s;
    c.url = u"https://linear.example/mcp"_s;
    c.authType = McpAuthType::oauth;
    c.status = status;
    c.toolCount = tools.size();
    c.tools = std::move(tools);
    return c;
}

KovMcpGrant grant(const QString &connectionId, QList<KovMcpGrantTool> tools)
{
    KovMcpGrant g;
    g.kovId = u"kov_1"_s;
    g.connectionId = connectionId;
    g.tools = std::move(tools);
    return g;
}

} // namespace

class TestKovMcpSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a tool line says of itself, and how it reads to assistive technology.
    void toolLines_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("showsName");
        QTest::addColumn<QString>("value");
        QTest::newRow("chosen, runs") << true << int(McpToolMode::runWithoutAsking) << u"Search"_s << true
                                      << u"Chosen, Run without asking"_s;
        QTest::newRow("chosen, asks") << true << int(McpToolMode::ask) << u"search"_s << false
                                      << u"Chosen, Ask every time"_s;
        QTest::newRow("chosen, a mode this app does not know")
            << true << int(McpToolMode::unknown) << u"Search"_s << true << u"Chosen, Ask every time"_s;
        QTest::newRow("not chosen") << false << int(McpToolMode::runWithoutAsking) << u"Search"_s << true
                                    << u"Not chosen"_s;
    }

    void toolLines()
    {
        QFETCH(bool, chosen);
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(bool, showsName);
        QFETCH(QString, value);
        KovMcpGrantsModel::ToolRow row;
        row.name = u"search"_s;
        row.title = title;
        row.isSelected = chosen;
        row.mode = McpToolMode(mode);
        const QVariantMap line = KovMcpScreen::toolRow(row);
        QCOMPARE(line.value(u"showsName"_s).toBool(), showsName);
        QCOMPARE(line.value(u"accessibleValue"_s).toString(), value);
        QCOMPARE(line.value(u"chosen"_s).toBool(), chosen);
        QCOMPARE(line.value(u"runs"_s).toBool(), McpToolMode(mode) == McpToolMode::runWithoutAsking);
    }

    // A server that is not connected can be switched only while the Kov holds a grant on it, so that the
    // grant can be removed; each status reads in the title line beside the tool count.
    void serverSections_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("locked");
        using S = McpConnectionStatus;
        QTest::newRow("connected") << int(S::connected) << false << u"Connected · 2 tools"_s << false;
        QTest::newRow("expired, no grant") << int(S::expired) << false << u"Sign-in expired · 2 tools"_s << true;
        QTest::newRow("expired, granted") << int(S::expired) << true << u"Sign-in expired · 2 tools"_s << false;
        QTest::newRow("problem") << int(S::error) << true << u"Problem · 2 tools"_s << false;
        QTest::newRow("turned off") << int(S::disabled) << false << u"Turned off · 2 tools"_s << true;
        QTest::newRow("needs sign-in") << int(S::needsAuth) << false << u"Needs sign-in · 2 tools"_s << true;
        QTest::newRow("unknown") << int(S::unknown) << false << u"Unknown state · 2 tools"_s << true;
    }

    void serverSections()
    {
        QFETCH(int, status);
        QFETCH(bool, granted);
        QFETCH(QString, statusLine);
        QFETCH(bool, locked);
        const McpConnection linear =
            server(u"m1"_s, McpConnectionStatus(status), {tool(u"search"_s), tool(u"create"_s)});
        QList<KovMcpGrant> grants;
        if (granted)
            grants.append(grant(u"m1"_s, {KovMcpGrantTool{u"search"_s, McpToolMode::ask, false}}));
        KovMcpGrantsModel model(u"kov_1"_s, {std::make_shared<kov::test::FakeMcpAPI>()}, {linear}, grants);
        KovMcpScreen screen;
        screen.show(&model, u"Scout"_s);
        QAbstractItemModelTester tester(screen.sections());
        using R = KovMcpSectionListModel;
        QCOMPARE(screen.sections()->count(), 1);
        QCOMPARE(screen.sections()->value(0, R::HeadingRole).toString(), u"MCP · Linear"_s);
        QCOMPARE(screen.sections()->value(0, R::StatusLineRole).toString(), statusLine);
        QCOMPARE(screen.sections()->value(0, R::ToggleLockedRole).toBool(), locked);
        QCOMPARE(screen.sections()->value(0, R::HasGrantRole).toBool(), granted);
        QCOMPARE(screen.sections()->value(0, R::ServerEnabledRole).toBool(), granted);
    }

    // Choosing tools moves the counter, the limit refuses the 41st over all servers and says so in every
    // open section, and Save sends the chosen tools with their modes.
    void choosingTools()
    {
        QList<McpTool> many;
        for (int i = 0; i < 39; ++i)
            many.append(tool(u"t%1"_s.arg(i, 2, 10, QChar(u'0'))));
        QList<KovMcpGrantTool> granted;
        for (const McpTool &t : std::as_const(many))
            granted.append({t.name, McpToolMode::ask, false});
        auto api = std::make_shared<kov::test::FakeMcpAPI>();
        KovMcpGrantsModel model(u"kov_1"_s, {api},
                                {server(u"big"_s, McpConnectionStatus::connected, many),
                                 server(u"m1"_s, McpConnectionStatus::connected,
                                        {tool(u"read"_s, u"Read notes"_s, true), tool(u"drop"_s, {}, false, true)})},
                                {grant(u"big"_s, granted)});
        KovMcpScreen screen;
        screen.show(&model, u"Scout"_s);
        QVERIFY(!screen.isAtLimit());
        screen.setEnabled(u"m1"_s, true);
        screen.toggleTool(u"m1"_s, u"read"_s);
        QVERIFY(screen.isAtLimit());
        QCOMPARE(screen.counterText(), model.counterText());
        screen.toggleTool(u"m1"_s, u"drop"_s);
        QVERIFY(!screen.limitMessage().isEmpty());
        const QVariantList tools = screen.sections()->value(1, KovMcpSectionListModel::ToolsRole).toList();
        QCOMPARE(tools.size(), 2);
        QVERIFY(tools.at(0).toMap().value(u"chosen"_s).toBool());
        QVERIFY(tools.at(0).toMap().value(u"runs"_s).toBool()); // a read-only tool starts without asking
        QVERIFY(!tools.at(1).toMap().value(u"chosen"_s).toBool());
        QVERIFY(!tools.at(1).toMap().value(u"destructiveWarning"_s).toString().isEmpty());

        screen.setMode(u"m1"_s, u"read"_s, false);
        api->answer(u"setKovMcpGrant"_s, grant(u"m1"_s, {KovMcpGrantTool{u"read"_s, McpToolMode::ask, false}}));
        QVERIFY(screen.sections()->value(1, KovMcpSectionListModel::CanSaveRole).toBool());
        screen.save(u"m1"_s);
        kov::test::drainEventLoop();
        QCOMPARE(api->callCount(u"setKovMcpGrant"_s), 1);
        const QJsonArray sent = api->callsOf(u"setKovMcpGrant"_s).first().arguments.value(u"tools"_s).toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value(u"name"_s).toString(), u"read"_s);
        QCOMPARE(sent.first().toObject().value(u"mode"_s).toString(), u"ask"_s);
        QVERIFY(screen.sections()->value(1, KovMcpSectionListModel::HasGrantRole).toBool());
    }

    void emptyAfterALoad()
    {
        KovMcpGrantsModel model(u"kov_1"_s, {std::make_shared<kov::test::FakeMcpAPI>()}, {}, {});
        KovMcpScreen screen;
        screen.show(&model, u"Scout"_s);
        QVERIFY(screen.showsEmpty());
        QCOMPARE(screen.emptyText(), u"No MCP server is connected. Add one to give Scout tools from other services."_s);
    }
};

} // namespace tst_kovmcpsections

KOVS_TEST_MAIN(tst_kovmcpsections::TestKovMcpSections);
#include "tst_kovmcpsections.moc"
