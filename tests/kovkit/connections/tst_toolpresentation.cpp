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
        QCOMPARE(Redactor::patterns().size(), 7);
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
        // A quoted key word keeps the text's shape: only the value goes.
        QTest::newRow("JSON password") << u"{\"password\": \"hunter2x\"}"_s << u"{\"password\": \"[hidden]\"}"_s;
        QTest::newRow("JSON token without spaces") << u"{\"token\":\"abcdef123\"}"_s << u"{\"token\":\"[hidden]\"}"_s;
        QTest::newRow("JSON value of five stays") << u"\"password\": \"abcde\""_s << u"\"password\": \"abcde\""_s;
        QTest::newRow("single-quoted key and value") << u"{'password': 'hunter2x'}"_s << u"{'password': '[hidden]'}"_s;
        QTest::newRow("single-quoted value of five stays") << u"'secret': 'abcde'"_s << u"'secret': 'abcde'"_s;
        QTest::newRow("JSON value of six") << u"\"password\": \"abcdef\""_s << u"\"password\": \"[hidden]\""_s;
        QTest::newRow("JSON value with an apostrophe")
            << u"{\"password\": \"it's-a-secret\"}"_s << u"{\"password\": \"[hidden]\"}"_s;
        QTest::newRow("JSON value with spaces, and the next key")
            << u"{\"passphrase\": \"correct horse battery\", \"user\": \"ada\"}"_s
            << u"{\"passphrase\": \"[hidden]\", \"user\": \"ada\"}"_s;
        QTest::newRow("JSON value with an escaped quote")
            << u"{\"api_key\": \"ab\\\"cdefgh\"}"_s << u"{\"api_key\": \"[hidden]\"}"_s;
        QTest::newRow("JSON value cut short") << u"{\"token\": \"abcdefgh"_s << u"{\"token\": \"[hidden]"_s;
        QTest::newRow("JSON header map") << u"{\"headers\": {\"Authorization\": \"Bearer abcdefghi\"}}"_s
                                         << u"{\"headers\": {\"Authorization\": \"[hidden]\"}}"_s;
        QTest::newRow("JSON number") << u"{\"token\": 12345678}"_s << u"{\"token\": [hidden]}"_s;
        // A quoted value ends at its own closing quote, whatever other quotes it holds.
        QTest::newRow("double-quoted value with an apostrophe") << u"password=\"p'4ssw0rd!\""_s << u"[hidden]"_s;
        QTest::newRow("single-quoted value with a quote") << u"password: 'ab\"cdefgh'"_s << u"[hidden]"_s;
        QTest::newRow("escaped quote") << u"token=\"ab\\\"cdefghij\""_s << u"[hidden]"_s;
        QTest::newRow("quoted value with spaces")
            << u"password=\"correct horse battery\" user=ada"_s << u"[hidden] user=ada"_s;
        QTest::newRow("quoted value cut short") << u"password=\"abcdefgh"_s << u"[hidden]"_s;
        // An authorization's scheme and its credentials, whatever the scheme.
        QTest::newRow("Basic") << u"Authorization: Basic dXNlcjpwYXNz"_s << u"[hidden]"_s;
        QTest::newRow("token scheme") << u"Authorization: token abcdef123 sent"_s << u"[hidden] sent"_s;
        QTest::newRow("short Bearer") << u"Authorization: Bearer abcdefgh"_s << u"[hidden]"_s;
        QTest::newRow("Bearer outside the token set") << u"authorization=Bearer abc$defghijklmn"_s << u"[hidden]"_s;
        QTest::newRow("curl header") << u"curl -H \"Authorization: token abcdef123\" https://api.example.com"_s
                                     << u"curl -H \"[hidden]\" https://api.example.com"_s;
        QTest::newRow("curl header, long Bearer")
            << u"curl -H 'Authorization: Bearer abcdefghijklmnop' https://api.example.com"_s
            << u"curl -H '[hidden]' https://api.example.com"_s;
        QTest::newRow("curl API key") << u"curl -H \"X-Api-Key: abcdef12\" https://api.example.com"_s
                                      << u"curl -H \"[hidden]\" https://api.example.com"_s;
        // The other key words that name only secrets.
        QTest::newRow("api_key") << u"api_key=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("apikey") << u"apikey: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("api-key") << u"api-key = abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("x-api-key") << u"x-api-key: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("private_key") << u"private_key=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("passwd") << u"passwd: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("passphrase") << u"passphrase=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("key alone stays") << u"key: abcdefgh"_s << u"key: abcdefgh"_s;
        QTest::newRow("auth alone stays") << u"auth=abcdefgh"_s << u"auth=abcdefgh"_s;
        // An option followed by its value, of any length.
        QTest::newRow("option and value")
            << u"login --password hunt2 --verbose"_s << u"login --password [hidden] --verbose"_s;
        QTest::newRow("option and quoted value")
            << u"login --password \"two words\" --verbose"_s << u"login --password [hidden] --verbose"_s;
        // The password of an address's user part.
        QTest::newRow("address with a password") << u"cloned https://ada:s3cr3t@example.com/repo.git"_s
                                                 << u"cloned https://ada:[hidden]@example.com/repo.git"_s;
        QTest::newRow("address with a password only")
            << u"redis://:s3cr3t@cache:6379/0"_s << u"redis://:[hidden]@cache:6379/0"_s;
        QTest::newRow("address with a port stays")
            << u"https://example.com:8443/a?to=b@c"_s << u"https://example.com:8443/a?to=b@c"_s;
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
        QTest::newRow("MCP target redacted in the label")
            << u"linear__search"_s << ToolCallStatus::succeeded << none << std::optional(u"Linear token=abcdef123"_s)
            << none << u"Linear [hidden] · search. Done"_s;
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
