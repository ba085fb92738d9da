#include "app/appmodel.h"
#include "connections/approvalsmodel.h"
#include "mcp/mcpconnectionsmodel.h"

#include "appfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QTest>

namespace tst_appmcp {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

McpConnection linear(std::optional<QList<McpTool>> tools)
{
    McpConnection c;
    c.id = u"mcp_1"_s;
    c.displayName = u"Linear"_s;
    c.url = u"https://linear.example/mcp"_s;
    c.status = McpConnectionStatus::connected;
    c.tools = std::move(tools);
    return c;
}

Approval call(const QString &tool)
{
    Approval approval = Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
    approval.connectionId = u"mcp_1"_s;
    approval.tool = tool;
    return approval;
}

} // namespace

// The account's MCP wiring: a newly seen MCP approval fetches its server's tools, once, so that the card
// can name the tool and show its hints.
class TestAppMcp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { drainEventLoop(); }

    void aNewMcpApprovalFetchesItsServersTools_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("toolsHeld");
        QTest::addColumn<int>("fetches");
        QTest::newRow("an MCP call, tools not held") << u"linear__create_ticket"_s << false << 1;
        QTest::newRow("an MCP call, tools held") << u"linear__create_ticket"_s << true << 0;
        QTest::newRow("an issue") << u"create_issue"_s << false << 0;
    }

    void aNewMcpApprovalFetchesItsServersTools()
    {
        QFETCH(QString, tool);
        QFETCH(bool, toolsHeld);
        QFETCH(int, fetches);
        AppFixture f;
        f.startSignedIn();
        McpTool ticket;
        ticket.name = u"create_ticket"_s;
        ticket.schemaHash = u"h"_s;
        f.app->session()->mcp()->connections()->apply(linear(toolsHeld ? std::optional(QList{ticket}) : std::nullopt));
        f.api->answer(u"mcpConnection"_s, linear(QList{ticket}));
        f.app->session()->connections()->approvals()->apply(call(tool), true);
        f.app->session()->connections()->approvals()->apply(call(tool), true); // seen again: nothing more
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"mcpConnection"_s), fetches);
        if (tool.contains(u"__"_s))
            QVERIFY(f.app->session()->mcp()->connections()->tool(u"mcp_1"_s, tool));
    }

    // Accepting a reply's MCP suggestion connects that directory entry; once connected, it says so.
    void acceptingAnMcpSuggestionConnectsItsDirectoryEntry()
    {
        AppFixture f;
        f.startSignedIn();
        DirectoryServer wiki;
        wiki.id = u"dir_wiki"_s;
        wiki.displayName = u"Wiki"_s;
        wiki.url = u"https://wiki.example/mcp"_s;
        wiki.authType = McpAuthType::none;
        f.api->answer(u"mcpDirectory"_s, McpDirectory{{wiki}, false});
        f.api->answer(u"mcpConnections"_s, QList<McpConnection>());
        McpConnection made = linear(QList<McpTool>());
        made.directoryId = wiki.id;
        f.api->answer(u"createMcpConnection"_s, made);
        ConnectionSuggestion suggestion;
        suggestion.kind = ConnectionSuggestionKind::mcp;
        suggestion.directoryId = wiki.id;
        const ConnectionOutcome outcome = runTask(f.app->session()->kovs()->awaitConnect(suggestion));
        QCOMPARE(f.api->callCount(u"createMcpConnection"_s), 1);
        QCOMPARE(f.api->callsOf(u"createMcpConnection"_s).first().arguments.value(u"directoryId"_s).toString(),
                 wiki.id);
        QCOMPARE(outcome.kind, ConnectionOutcome::Kind::connected);
    }
};

} // namespace tst_appmcp

KOVS_TEST_GUILESS_MAIN(tst_appmcp::TestAppMcp);
#include "tst_appmcp.moc"
