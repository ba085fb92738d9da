#include "mcp/mcppresentation.h"
#include "testmain.h"

#include <QTest>

#include <optional>

namespace tst_mcppresentation {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

ToolCallSummary call(const QString &tool, std::optional<QString> summary)
{
    ToolCallSummary c;
    c.id = u"t1"_s;
    c.tool = tool;
    c.summary = std::move(summary);
    return c;
}

Approval approval(const QString &tool, QMap<QString, JSONValue> inputs = {},
                  std::optional<QString> target = std::nullopt)
{
    Approval a;
    a.id = u"a1"_s;
    a.tool = tool;
    a.inputs = std::move(inputs);
    a.target = std::move(target);
    return a;
}

McpToolAnnotations hints(std::optional<bool> readOnly, std::optional<bool> destructive)
{
    McpToolAnnotations h;
    h.readOnlyHint = readOnly;
    h.destructiveHint = destructive;
    return h;
}

using Inputs = QMap<QString, JSONValue>;

} // namespace

class TestMcpPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workLogLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("server");
        QTest::addColumn<QString>("label");
        const auto none = std::optional<QString>();
        QTest::newRow("server named") << u"notes__create_page"_s << std::optional(u"Team notes"_s)
                                      << u"Team notes · create_page"_s;
        QTest::newRow("server part") << u"notes__create_page"_s << none << u"notes · create_page"_s;
        QTest::newRow("empty server name") << u"notes__search"_s << std::optional(QString()) << u"notes · search"_s;
        QTest::newRow("cut at the first separator") << u"a__b__c"_s << none << u"a · b__c"_s;
        QTest::newRow("no server part") << u"__x"_s << none << u"__x"_s;
        QTest::newRow("no tool part") << u"x__"_s << none << u"x__"_s;
        QTest::newRow("not MCP") << u"list_issues"_s << std::optional(u"GitHub"_s) << u"list_issues"_s;
    }

    void workLogLabel()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, server);
        QFETCH(QString, label);
        QCOMPARE(McpToolName::workLogLabel(name, server), label);
    }

    void workLogDetail_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<std::optional<QString>>("detail");
        const auto none = std::optional<QString>();
        const QString exactly120 = QString(120, u'x');
        QTest::newRow("first non-empty line, trimmed")
            << u"notes__search"_s << std::optional(u"\n\n  Found 3 pages\t\nmore\nlines"_s)
            << std::optional(u"Found 3 pages"_s);
        QTest::newRow("first line of blanks") << u"notes__search"_s << std::optional(u"\r\n   \nlater"_s) << none;
        QTest::newRow("other line breaks")
            << u"notes__search"_s << std::optional(u"one\u2028two"_s) << std::optional(u"one"_s);
        QTest::newRow("120 characters") << u"notes__search"_s << std::optional(exactly120) << std::optional(exactly120);
        QTest::newRow("121 characters") << u"notes__search"_s << std::optional(exactly120 + u"y"_s)
                                        << std::optional(exactly120 + u"…"_s);
        QTest::newRow("no summary") << u"notes__search"_s << none << none;
        QTest::newRow("not MCP keeps the whole summary")
            << u"list_issues"_s << std::optional(u"a\nb"_s) << std::optional(u"a\nb"_s);
    }

    void workLogDetail()
    {
        QFETCH(QString, tool);
        QFETCH(std::optional<QString>, summary);
        QFETCH(std::optional<QString>, detail);
        QCOMPARE(McpWorkLog::detail(call(tool, summary)), detail);
    }

    void naming_data()
    {
        QTest::addColumn<Approval>("approval");
        QTest::addColumn<std::optional<McpTool>>("tool");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<QString>("toolLabel");
        McpTool titled;
        titled.name = u"create_page"_s;
        titled.title = u"Create a page"_s;
        const auto noTool = std::optional<McpTool>();
        QTest::newRow("target names the server") << approval(u"notes__create_page"_s, {}, u"Team notes"_s) << noTool
                                                 << u"Team notes"_s << u"create_page"_s << u"create_page"_s;
        QTest::newRow("server part without a target")
            << approval(u"notes__create_page"_s) << noTool << u"notes"_s << u"create_page"_s << u"create_page"_s;
        QTest::newRow("not an MCP name") << approval(u"create_issue"_s) << noTool << u"the server"_s
                                         << u"create_issue"_s << u"create_issue"_s;
        QTest::newRow("the tool's title") << approval(u"notes__create_page"_s) << std::optional(titled) << u"notes"_s
                                          << u"create_page"_s << u"Create a page"_s;
    }

    void naming()
    {
        QFETCH(Approval, approval);
        QFETCH(std::optional<McpTool>, tool);
        QFETCH(QString, server);
        QFETCH(QString, toolName);
        QFETCH(QString, toolLabel);
        const McpApprovalPresentation p = McpApprovalPresentation::make(approval, tool);
        QCOMPARE(p.serverName, server);
        QCOMPARE(p.toolName, toolName);
        QCOMPARE(p.toolLabel, toolLabel);
        QCOMPARE(p.approveHint(), u"Sends this call to "_s + server + u" with exactly the arguments shown"_s);
    }

    void warnings_data()
    {
        QTest::addColumn<std::optional<McpToolAnnotations>>("onApproval");
        QTest::addColumn<std::optional<McpToolAnnotations>>("onTool");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("readOnly");
        const auto none = std::optional<McpToolAnnotations>();
        QTest::newRow("the approval's hints win, also when they say less")
            << std::optional(hints(std::nullopt, std::nullopt)) << std::optional(hints(false, true)) << false << false;
        QTest::newRow("the tool's hints without the approval's")
            << none << std::optional(hints(false, true)) << true << false;
        QTest::newRow("both flags") << std::optional(hints(true, true)) << none << true << true;
        QTest::newRow("no hints") << none << none << false << false;
    }

    void warnings()
    {
        QFETCH(std::optional<McpToolAnnotations>, onApproval);
        QFETCH(std::optional<McpToolAnnotations>, onTool);
        QFETCH(bool, destructive);
        QFETCH(bool, readOnly);
        Approval a = approval(u"notes__delete"_s);
        a.annotations = onApproval;
        std::optional<McpTool> tool;
        if (onTool) {
            tool.emplace();
            tool->name = u"delete"_s;
            tool->annotations = *onTool;
        }
        const McpApprovalPresentation p = McpApprovalPresentation::make(a, tool);
        QCOMPARE(p.isDestructive, destructive);
        QCOMPARE(p.isReadOnly, readOnly);
    }

    void argumentRows_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QList<McpArgument>>("rows");
        QTest::addColumn<int>("editableFields");
        const JSONValue tags = JSONValue::array({JSONValue::string(u"a/b"_s), JSONValue::integer(2)});
        const QString prettyTags = u"[\n    \"a/b\",\n    2\n]"_s;
        QTest::newRow("a string and an array")
            << u"notes__create_page"_s
            << QMap<QString, JSONValue>{{u"title"_s, JSONValue::string(u"Plan"_s)}, {u"tags"_s, tags}}
            << QList<McpArgument>{{u"tags"_s, prettyTags, true}, {u"title"_s, u"Plan"_s, false}} << 0;
        QTest::newRow("scalars") << u"notes__search"_s
                                 << QMap<QString, JSONValue>{{u"n"_s, JSONValue::integer(3)},
                                                             {u"all"_s, JSONValue::boolean(true)},
                                                             {u"z"_s, JSONValue::null()}}
                                 << QList<McpArgument>{{u"all"_s, u"true"_s, false},
                                                       {u"n"_s, u"3"_s, false},
                                                       {u"z"_s, u"null"_s, false}}
                                 << 0;
        QTest::newRow("an object sorted by key")
            << u"notes__search"_s
            << QMap<QString, JSONValue>{{u"q"_s, JSONValue::object({{u"b"_s, JSONValue::integer(1)},
                                                                    {u"a"_s, JSONValue::string(u"x"_s)}})}}
            << QList<McpArgument>{{u"q"_s, u"{\n    \"a\": \"x\",\n    \"b\": 1\n}"_s, true}} << 0;
        QTest::newRow("only strings can be edited")
            << u"notes__create_page"_s
            << QMap<QString, JSONValue>{{u"title"_s, JSONValue::string(u"Plan"_s)},
                                        {u"body"_s, JSONValue::string(u"Text"_s)}}
            << QList<McpArgument>{{u"body"_s, u"Text"_s, false}, {u"title"_s, u"Plan"_s, false}} << 2;
        QTest::newRow("no inputs") << u"notes__search"_s << QMap<QString, JSONValue>() << QList<McpArgument>() << 0;
        QTest::newRow("strings of a call that is not MCP")
            << u"create_issue"_s << QMap<QString, JSONValue>{{u"title"_s, JSONValue::string(u"Plan"_s)}}
            << QList<McpArgument>{{u"title"_s, u"Plan"_s, false}} << 0;
    }

    void argumentRows()
    {
        QFETCH(QString, tool);
        QFETCH(Inputs, inputs);
        QFETCH(QList<McpArgument>, rows);
        QFETCH(int, editableFields);
        const Approval a = approval(tool, inputs);
        const McpApprovalPresentation p = McpApprovalPresentation::make(a);
        QCOMPARE(p.arguments, rows);
        QCOMPARE(p.canEdit, editableFields > 0);
        QCOMPARE(McpApprovalPresentation::editableFields(a).size(), editableFields);
    }

    void phaseTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title"); // empty: the general title
        QTest::addColumn<std::optional<QString>>("detail");
        const auto s = [](const QString &text) { return std::optional(text); };
        QTest::newRow("succeeded") << int(ApprovalPhase::succeeded) << u"Done"_s << std::optional<QString>();
        QTest::newRow("failed") << int(ApprovalPhase::failed) << QString() << s(u"The call did not finish."_s);
        QTest::newRow("pending") << int(ApprovalPhase::pending) << QString()
                                 << s(u"Nothing is sent to Team notes until you approve."_s);
        QTest::newRow("approved") << int(ApprovalPhase::approvedWaiting) << QString()
                                  << s(u"The Kov continues after Team notes answers."_s);
        QTest::newRow("executing") << int(ApprovalPhase::executing) << u"Running…"_s
                                   << s(u"The Kov continues after Team notes answers."_s);
        QTest::newRow("needs review")
            << int(ApprovalPhase::needsReview) << QString()
            << s(u"The app cannot tell if Team notes did this. It will not try again by itself."_s);
        QTest::newRow("cancelled") << int(ApprovalPhase::cancelled) << QString()
                                   << s(u"The action was cancelled. Nothing was sent."_s);
    }

    void phaseTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, detail);
        ApprovalPhase phase;
        phase.kind = ApprovalPhase::Kind(kind);
        const McpApprovalPresentation p =
            McpApprovalPresentation::make(approval(u"notes__create_page"_s, {}, u"Team notes"_s));
        QCOMPARE(McpApprovalPresentation::phaseTitle(phase), title.isEmpty() ? phase.title() : title);
        QCOMPARE(p.phaseDetail(phase), detail);
    }
};

} // namespace tst_mcppresentation

KOVS_TEST_GUILESS_MAIN(tst_mcppresentation::TestMcpPresentation);
#include "tst_mcppresentation.moc"
