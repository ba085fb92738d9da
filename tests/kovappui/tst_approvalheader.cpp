#include "connections/approvalheaderpresentation.h"

#include "approvalcardfixture.h"
#include "asynctest.h"
#include "mcp/mcpconnectionsmodel.h"
#include "testmain.h"

#include <QTest>

namespace tst_approvalheader {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// The top of an approval card: who asks for what, the phase, and an approval not held yet.
class TestApprovalHeader : public QObject
{
    Q_OBJECT

private slots:
    // Without the account's delegation the heading is generic and there is no note.
    void withoutDelegation()
    {
        Card c(issue());
        QCOMPARE(c.header().title(), u"Approval needed"_s);
        QCOMPARE(c.header().delegationNote(), QString());
        QCOMPARE(c.header().delegationNoteAccessibleName(), u"Delegated task. "_s);
        QCOMPARE(c.header().accessibilityText(), u"Approval needed. Waiting for your approval"_s);
    }

    // Without an app (a still scene) the heading names the asker handed in and the tool as the handed-in
    // servers hold it; with no asker it stays generic.
    void headingWithoutAnApp_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<QString>("asker");
        QTest::addColumn<bool>("withServers");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("warns");
        QTest::newRow("no asker") << mcpCall() << QString() << true << u"Approval needed"_s << true;
        QTest::newRow("MCP call by the held tool's title")
            << mcpCall() << u"Research Assistant"_s << true
            << u"Research Assistant wants to use Create ticket on Linear"_s << true;
        QTest::newRow("MCP call, tool not held")
            << mcpCall() << u"Research Assistant"_s << false
            << u"Research Assistant wants to use create_ticket on Linear"_s << false;
        QTest::newRow("issue") << issue() << u"Research Assistant"_s << true
                               << u"Research Assistant wants to create an issue in acme/site"_s << false;
    }

    void headingWithoutAnApp()
    {
        QFETCH(Approval, held);
        QFETCH(QString, asker);
        QFETCH(bool, withServers);
        QFETCH(QString, heading);
        QFETCH(bool, warns);

        held.connectionId = u"mcp_1"_s;
        held.annotations.reset();
        McpTool ticket;
        ticket.name = u"create_ticket"_s;
        ticket.title = u"Create ticket"_s;
        ticket.schemaHash = u"h"_s;
        ticket.annotations.destructiveHint = true;
        McpConnection linear;
        linear.id = u"mcp_1"_s;
        linear.displayName = u"Linear"_s;
        linear.url = u"https://linear.example/mcp"_s;
        linear.status = McpConnectionStatus::connected;
        linear.tools = QList{ticket};
        McpConnectionsModel servers(nullptr, std::nullopt, {linear}, std::nullopt);

        Card c(held);
        c.card.setAskerName(asker);
        if (withServers)
            c.card.setServers(&servers);
        QCOMPARE(c.header().title(), heading);
        QCOMPARE(c.request().mcpNoteIsWarning(), warns);
    }

    // Not held yet: loading; once the store knows it cannot be fetched, why.
    void missing()
    {
        Card c(issue());
        c.card.setApprovalId(u"apr_9"_s);
        QVERIFY(!c.header().isKnown());
        QCOMPARE(c.header().missingText(), QString());
        QCOMPARE(c.header().accessibilityText(), u"Loading approval"_s);
        c.api->fail(u"approval"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {}));
        runTask(c.approvals->awaitEnsure({u"apr_9"_s}, false));
        QCOMPARE(c.header().missingText(), u"This approval is no longer available."_s);
    }
};

} // namespace tst_approvalheader

KOVS_TEST_GUILESS_MAIN(tst_approvalheader::TestApprovalHeader);
#include "tst_approvalheader.moc"
