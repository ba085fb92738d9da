#include "connections/approvalrequestpresentation.h"

#include "../kovkit/app/appfixture.h"
#include "app/appmodel.h"
#include "approvalcardfixture.h"
#include "mcp/mcpconnectionsmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_approvalrequest {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// What an approval card says will be sent.
class TestApprovalRequest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("isIssue");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<std::optional<QString>>("target");

        QTest::newRow("issue") << issue() << true << u"Steps"_s << u"Create issue"_s << std::optional<QString>();
        QTest::newRow("issue with an empty body") << issue(1, ApprovalStatus::pending, QString()) << true
                                                  << u"(empty)"_s << u"Create issue"_s << std::optional<QString>();
        Approval other = issue();
        other.tool = u"list_issues"_s;
        other.inputs.clear();
        QTest::newRow("another tool, no target")
            << other << false << QString() << u"List issues"_s << std::optional<QString>();
        other.target = u"acme/site?token=ghp_abcdefghijklmnop1234"_s;
        QTest::newRow("the target is redacted")
            << other << false << QString() << u"List issues"_s << std::optional(u"acme/site?[hidden]"_s);
    }

    void rows()
    {
        QFETCH(Approval, held);
        QFETCH(bool, isIssue);
        QFETCH(QString, body);
        QFETCH(QString, actionName);
        QFETCH(std::optional<QString>, target);

        Card c(held);
        QCOMPARE(c.request().isIssue(), isIssue);
        QCOMPARE(c.form().editable(), isIssue);
        QCOMPARE(c.request().issueBody(), body);
        QCOMPARE(c.request().actionName(), actionName);
        QCOMPARE(c.request().hasTarget(), target.has_value());
        QCOMPARE(c.request().target(), target.value_or(QString()));
        QCOMPARE(c.request().versionText(), u"Version 1"_s);
    }

    // An MCP call shows its raw tool name and its arguments in place of the Action and Target rows; other
    // approvals show none of it.
    void mcpRows_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("isMcp");
        QTest::addColumn<QString>("qualifiedName");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("spokenNote"); // a warning says it is one

        QTest::newRow("an issue") << issue() << false << QString() << QVariantList() << QString()
                                  << u"Nothing is sent to GitHub until you approve."_s << QString();
        const QString toLinear = u"Nothing is sent to Linear until you approve."_s;
        const QVariantList rows{
            QVariantMap{{u"key"_s, u"labels"_s}, {u"text"_s, u"[\n    \"bug\"\n]"_s}, {u"isNested"_s, true}},
            QVariantMap{{u"key"_s, u"title"_s}, {u"text"_s, u"Crash"_s}, {u"isNested"_s, false}}};
        QTest::newRow("an MCP call") << mcpCall() << true << u"linear__create_ticket"_s << rows << QString() << toLinear
                                     << QString();
        Approval destructive = mcpCall();
        destructive.annotations = McpToolAnnotations{};
        destructive.annotations->destructiveHint = true;
        destructive.annotations->readOnlyHint = true;
        QTest::newRow("a destructive tool, also read-only")
            << destructive << true << u"linear__create_ticket"_s << rows
            << u"The server says this tool can change or delete data. Read the arguments closely."_s << toLinear
            << u"Warning. The server says this tool can change or delete data. Read the arguments closely."_s;
        Approval reading = mcpCall();
        reading.annotations = McpToolAnnotations{};
        reading.annotations->readOnlyHint = true;
        reading.inputs.clear();
        QTest::newRow("a read-only tool without arguments")
            << reading << true << u"linear__create_ticket"_s << QVariantList()
            << u"The server says this tool only reads."_s << toLinear << u"The server says this tool only reads."_s;
    }

    void mcpRows()
    {
        QFETCH(Approval, held);
        QFETCH(bool, isMcp);
        QFETCH(QString, qualifiedName);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, note);
        QFETCH(QString, detail);
        QFETCH(QString, spokenNote);

        Card c(held);
        QCOMPARE(c.outcome().detail(), detail);
        QCOMPARE(c.request().mcpNoteAccessibleName(), spokenNote);
        QCOMPARE(c.request().isMcp(), isMcp);
        QCOMPARE(c.request().qualifiedName(), qualifiedName);
        QCOMPARE(argumentRows(c.request().mcpArguments()), arguments);
        QCOMPARE(c.request().mcpNote(), note);
        QCOMPARE(c.request().toolCaption(), u"Tool: "_s);
    }

    // An approval without hints of its own takes them from the tool the account holds, as soon as the
    // server's tool list arrives.
    void mcpHintsFromTheHeldTool()
    {
        AppFixture f;
        f.startSignedIn();
        Approval held = mcpCall();
        held.connectionId = u"mcp_1"_s;
        held.annotations.reset();
        Card c(held);
        c.card.setServers(f.app->session()->mcp()->connections());
        QCOMPARE(c.request().mcpNote(), QString());

        McpTool ticket;
        ticket.name = u"create_ticket"_s;
        ticket.schemaHash = u"h"_s;
        ticket.annotations.destructiveHint = true;
        McpConnection linear;
        linear.id = u"mcp_1"_s;
        linear.displayName = u"Linear"_s;
        linear.url = u"https://linear.example/mcp"_s;
        linear.status = McpConnectionStatus::connected;
        linear.tools = QList{ticket};
        QSignalSpy changed(&c.request(), &ApprovalRequestPresentation::changed);
        f.app->session()->mcp()->connections()->apply(linear);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(c.request().mcpNote(), McpApprovalPresentation::destructiveWarning());
        QVERIFY(c.request().mcpNoteIsWarning());
    }
};

} // namespace tst_approvalrequest

KOVS_TEST_GUILESS_MAIN(tst_approvalrequest::TestApprovalRequest);
#include "tst_approvalrequest.moc"
