#include "connections/toolpresentation.h"
#include "testmain.h"

#include <QTest>

namespace tst_toolpresentation {

using namespace Qt::StringLiterals;
using namespace kov;

class TestToolPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPatternCompiles()
    {
        QCOMPARE(Redactor::patterns().size(), 4);
        QVERIFY(Redactor::isReady());
    }

    void aPatternThatDoesNotCompileHidesEverything()
    {
        const QList<QRegularExpression> broken{QRegularExpression(u"ok"_s), QRegularExpression(u"(unclosed"_s)};
        QCOMPARE(Redactor::redactWith(broken, u"nothing secret here"_s), u"[hidden]"_s);
    }

    void redact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString nbsp = QString(QChar(0x00A0));
        QTest::newRow("plain text") << u"Created issue #7"_s << u"Created issue #7"_s;
        QTest::newRow("fine-grained token") << u"use github_pat_ABCDEFGHIJ0123456789_x now"_s << u"use [hidden] now"_s;
        QTest::newRow("fine-grained token too short")
            << u"github_pat_ABCDEFGHIJ01234"_s << u"github_pat_ABCDEFGHIJ01234"_s;
        QTest::newRow("classic token") << u"ghp_abcdefghijklmnop1234"_s << u"[hidden]"_s;
        QTest::newRow("refresh token") << u"x ghr_abcdefghijklmnop1234 y"_s << u"x [hidden] y"_s;
        QTest::newRow("token prefix in capitals stays")
            << u"GHP_abcdefghijklmnop1234"_s << u"GHP_abcdefghijklmnop1234"_s;
        QTest::newRow("bearer in capitals, twelve") << u"BEARER abcdefghijkl"_s << u"[hidden]"_s;
        QTest::newRow("bearer, eleven stays") << u"Bearer abcdefghijk"_s << u"Bearer abcdefghijk"_s;
        QTest::newRow("bearer after a no-break space") << u"Bearer"_s + nbsp + u"abcdefghijkl"_s << u"[hidden]"_s;
        QTest::newRow("bearer after an ideographic space")
            << u"Bearer"_s + QString(QChar(0x3000)) + u"abcdefghijkl"_s << u"[hidden]"_s;
        QTest::newRow("authorization header") << u"Authorization: Bearer abcdefghijklmnop"_s << u"[hidden]"_s;
        QTest::newRow("password, six") << u"password = abcdef"_s << u"[hidden]"_s;
        QTest::newRow("password, five stays") << u"password = abcde"_s << u"password = abcde"_s;
        QTest::newRow("password after a no-break space") << u"password:"_s + nbsp + u"abcdef"_s << u"[hidden]"_s;
        QTest::newRow("client_secret from its first letter") << u"client_secret=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("JSON password") << u"{\"password\": \"hunter2x\"}"_s << u"{\"[hidden]}"_s;
        QTest::newRow("JSON token without spaces") << u"{\"token\":\"abcdef123\"}"_s << u"{\"[hidden]}"_s;
        QTest::newRow("JSON value of five stays") << u"\"password\": \"abcde\""_s << u"\"password\": \"abcde\""_s;
        QTest::newRow("single-quoted key and value") << u"{'password': 'hunter2x'}"_s << u"{'[hidden]}"_s;
        QTest::newRow("single-quoted value of five stays") << u"'secret': 'abcde'"_s << u"'secret': 'abcde'"_s;
        QTest::newRow("JSON value of six") << u"\"password\": \"abcdef\""_s << u"\"[hidden]"_s;
    }

    void redact()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Redactor::redact(text), expected);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("expected");

        QTest::newRow("create issue") << u"create_issue"_s << u"Create issue"_s;
        QTest::newRow("list repositories") << u"list_repositories"_s << u"List repositories"_s;
        QTest::newRow("MCP tool") << u"linear__create_ticket"_s << u"linear · create_ticket"_s;
        QTest::newRow("leading __ is ordinary") << u"__search"_s << u"  Search"_s;
        QTest::newRow("snake case") << u"close_PULL_request"_s << u"Close Pull Request"_s;
    }

    void displayName()
    {
        QFETCH(QString, tool);
        QFETCH(QString, expected);
        QCOMPARE(ToolNames::displayName(tool), expected);
    }

    void summaries_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<std::optional<QString>>("expected");

        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("empty") << std::optional(QString()) << std::optional<QString>();
        QTest::newRow("240 whole") << std::optional(QString(240, u'a')) << std::optional(QString(240, u'a'));
        QTest::newRow("241 cut") << std::optional(QString(241, u'a')) << std::optional(QString(240, u'a') + u"…"_s);
        QTest::newRow("long only before redaction")
            << std::optional(QString(230, u'a') + u" ghp_abcdefghijklmnop1234"_s)
            << std::optional(QString(230, u'a') + u" [hidden]"_s);
    }

    void summaries()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(std::optional<QString>, expected);
        ToolCallSummary call;
        call.tool = u"create_issue"_s;
        call.summary = summary;
        QCOMPARE(ToolText::safeSummary(call), expected);
        call.target = QString();
        QCOMPARE(ToolText::safeTarget(call), std::optional(QString()));
    }

    // What a screen reader hears: label, status, account, target (not for an MCP call, whose target is its
    // server) and summary, with every tool text redacted.
    void accessibilityText_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<ToolCallStatus>("status");
        QTest::addColumn<std::optional<QString>>("account");
        QTest::addColumn<std::optional<QString>>("target");
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<QString>("expected");

        const std::optional<QString> none;
        QTest::newRow("running, account only")
            << u"create_issue"_s << ToolCallStatus::running << std::optional(u"octocat"_s) << none << none
            << u"Create issue. Running. account octocat"_s;
        QTest::newRow("target and summary redacted")
            << u"get_issue"_s << ToolCallStatus::succeeded << none << std::optional(u"acme/site token=abcdef123"_s)
            << std::optional(u"Bearer abcdefghijklmnop"_s) << u"Get issue. Done. target acme/site [hidden]. [hidden]"_s;
        QTest::newRow("MCP names its server once")
            << u"linear__search"_s << ToolCallStatus::awaitingApproval << none << std::optional(u"Linear"_s) << none
            << u"Linear · search. Waiting for your approval"_s;
        QTest::newRow("MCP without target uses the account")
            << u"linear__search"_s << ToolCallStatus::failed << std::optional(u"Work"_s) << none << none
            << u"Work · search. Failed. account Work"_s;
        QTest::newRow("MCP with neither uses the name's server")
            << u"linear__search"_s << ToolCallStatus::declined << none << none << none
            << u"linear · search. Declined"_s;
        QTest::newRow("unknown status") << u"list_issues"_s << ToolCallStatus::unknown << none << none << none
                                        << u"List issues. Unknown"_s;
    }

    void accessibilityText()
    {
        QFETCH(QString, tool);
        QFETCH(ToolCallStatus, status);
        QFETCH(std::optional<QString>, account);
        QFETCH(std::optional<QString>, target);
        QFETCH(std::optional<QString>, summary);
        QFETCH(QString, expected);
        ToolCallSummary call;
        call.tool = tool;
        call.status = status;
        call.accountLabel = account;
        call.target = target;
        call.summary = summary;
        QCOMPARE(ToolText::accessibilityText(call), expected);
    }
};

} // namespace tst_toolpresentation

KOVS_TEST_GUILESS_MAIN(tst_toolpresentation::TestToolPresentation);
#include "tst_toolpresentation.moc"
