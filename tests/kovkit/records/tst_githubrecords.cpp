#include "connections/connectiontexts.h"
#include "fixtures.h"
#include "records/githubconnection.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_githubrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject fixtureObject(const QString &name)
{
    return json(fixtureBytes(u"records/"_s + name)).toObject();
}

QDateTime utc(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

} // namespace

class TestGitHubRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalFixtures()
    {
        const auto connections =
            roundTrip<ConnectionsResponse>(fixtureBytes(u"records/github-connections-full.json"_s));
        QCOMPARE(connections.connections.size(), 2);
        const Connection &first = connections.connections.at(0);
        QCOMPARE(first.scopes, (QList<QString>{u"repo"_s, u"read:org"_s}));
        QCOMPARE(first.status, ConnectionStatus::needsAttention);
        QCOMPARE(first.installationId, std::optional(u"inst_42"_s));
        QCOMPARE(first.updatedAt, utc("2026-10-01T08:05:09.250Z"));
        QVERIFY(!first.isConnected());
        QVERIFY(connections.connections.at(1).isConnected());

        const auto minimal = roundTrip<Connection>(fixtureBytes(u"records/github-connection-minimal.json"_s));
        QCOMPARE(minimal.scopes, QList<QString>());
        QCOMPARE(minimal.installationId, std::nullopt);
        QCOMPARE(Coding::encodeBytes(minimal),
                 QByteArray(R"({"accountLabel":"grace","createdAt":"2026-09-03T10:00:00.000Z","id":"conn_3",)"
                            R"("provider":"github","scopes":[],"status":"connected",)"
                            R"("updatedAt":"2026-09-03T10:00:00.000Z"})"));

        const auto repositories =
            roundTrip<RepositoriesResponse>(fixtureBytes(u"records/github-repositories-full.json"_s));
        QCOMPARE(repositories.repositories.at(0),
                 (Repository{u"octo-org/api"_s, true, u"https://github.com/octo-org/api"_s}));
        QCOMPARE(repositories.repositories.at(1).id(), u"octo-org/site"_s);
        const auto repository = roundTrip<Repository>(fixtureBytes(u"records/github-repository-minimal.json"_s));
        QCOMPARE(repository, (Repository{u"octo-org/docs"_s, false, QString()}));
        QCOMPARE(Coding::encodeBytes(repository),
                 QByteArray(R"({"fullName":"octo-org/docs","htmlUrl":"","private":false})"));

        const auto grants = roundTrip<GrantsResponse>(fixtureBytes(u"records/github-grants-full.json"_s));
        QCOMPARE(grants.grants.size(), 2);
        QCOMPARE(grants.grants.at(0).operations,
                 (QList<QString>{u"list_repositories"_s, u"create_issue"_s, u"merge_pull_request"_s}));
        QCOMPARE(grants.grants.at(0).implicit, std::optional(false));
        QVERIFY(grants.grants.at(1).isImplicit());
        const auto grant = roundTrip<KovConnectionGrant>(fixtureBytes(u"records/github-grant-minimal.json"_s));
        QCOMPARE(grant.implicit, std::nullopt);
        QVERIFY(!grant.isImplicit());
        QVERIFY(!encode(grant).toObject().contains("implicit"_L1));

        const auto start = roundTrip<ConnectionStart>(fixtureBytes(u"records/github-connection-start.json"_s));
        QCOMPARE(start.state, u"s_1"_s);
        QCOMPARE(start.expiresAt, utc("2026-10-01T08:15:00Z"));
    }

    void connectionFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the re-encoded field; empty: the key is left out; "!": fails

        QTest::newRow("scopes absent") << u"scopes"_s << QByteArray() << QByteArray("[]");
        QTest::newRow("scopes null") << u"scopes"_s << QByteArray("null") << QByteArray("[]");
        QTest::newRow("scopes a text") << u"scopes"_s << QByteArray(R"("repo")") << QByteArray("!");
        QTest::newRow("scopes bad element") << u"scopes"_s << QByteArray(R"(["repo",1])") << QByteArray("!");
        QTest::newRow("installation id null") << u"installationId"_s << QByteArray("null") << QByteArray();
        QTest::newRow("installation id a number") << u"installationId"_s << QByteArray("42") << QByteArray("!");
        QTest::newRow("status absent") << u"status"_s << QByteArray() << QByteArray("!");
        QTest::newRow("status null") << u"status"_s << QByteArray("null") << QByteArray("!");
        QTest::newRow("status not text") << u"status"_s << QByteArray("1") << QByteArray("!");
        QTest::newRow("status unknown text")
            << u"status"_s << QByteArray(R"("suspended")") << QByteArray(R"("unknown")");
        QTest::newRow("id absent") << u"id"_s << QByteArray() << QByteArray("!");
        QTest::newRow("account label a number") << u"accountLabel"_s << QByteArray("3") << QByteArray("!");
        QTest::newRow("created date only") << u"createdAt"_s << QByteArray(R"("2026-09-03")") << QByteArray("!");
        QTest::newRow("updated absent") << u"updatedAt"_s << QByteArray() << QByteArray("!");
    }

    void connectionFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject object = with(fixtureObject(u"github-connection-minimal.json"_s), key, value);
        if (expected == "!") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Connection>(object));
            // Inside a list the one bad connection fails the whole answer.
            QVERIFY_THROWS_EXCEPTION(DecodingError,
                                     decode<ConnectionsResponse>(QJsonObject{{u"connections"_s, QJsonArray{object}}}));
            return;
        }
        const QJsonObject encoded = encode(decode<Connection>(object)).toObject();
        if (expected.isEmpty())
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
    }

    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ConnectionStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("explanation"); // empty: none
        QTest::addColumn<QString>("written");

        QTest::newRow("connected") << u"connected"_s << ConnectionStatus::connected << u"Connected"_s << QString()
                                   << u"connected"_s;
        QTest::newRow("expired") << u"expired"_s << ConnectionStatus::expired << u"Expired"_s
                                 << u"The GitHub sign-in expired. Reconnect to let Kovs use this account again."_s
                                 << u"expired"_s;
        QTest::newRow("revoked") << u"revoked"_s << ConnectionStatus::revoked << u"Access revoked"_s
                                 << u"Access was revoked on GitHub. Reconnect to let Kovs use this account again."_s
                                 << u"revoked"_s;
        QTest::newRow("needs attention") << u"needs_attention"_s << ConnectionStatus::needsAttention
                                         << u"Needs attention"_s
                                         << u"GitHub reported a problem with this connection. Reconnect to fix it."_s
                                         << u"needs_attention"_s;
        QTest::newRow("unknown") << u"unknown"_s << ConnectionStatus::unknown << u"Unknown state"_s
                                 << u"This app does not know this state. Reconnect, or update the app."_s
                                 << u"unknown"_s;
        QTest::newRow("other text") << u"needsAttention"_s << ConnectionStatus::unknown << u"Unknown state"_s
                                    << u"This app does not know this state. Reconnect, or update the app."_s
                                    << u"unknown"_s;
    }

    void status()
    {
        QFETCH(QString, text);
        QFETCH(ConnectionStatus, status);
        QFETCH(QString, label);
        QFETCH(QString, explanation);
        QFETCH(QString, written);
        const auto decoded = decode<ConnectionStatus>(QJsonValue(text));
        QCOMPARE(decoded, status);
        QCOMPARE(kov::label(decoded), label);
        QCOMPARE(kov::explanation(decoded), explanation.isEmpty() ? std::nullopt : std::optional(explanation));
        QCOMPARE(canReconnect(decoded), status != ConnectionStatus::connected);
        QCOMPARE(encode(decoded).toString(), written);
    }

    void providerName_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("name");
        QTest::newRow("github") << u"github"_s << u"GitHub"_s;
        QTest::newRow("GitHub is not exactly github") << u"GitHub"_s << u"Github"_s;
        QTest::newRow("other provider") << u"gitlab"_s << u"Gitlab"_s;
        QTest::newRow("word by word") << u"azure DEVOPS  server"_s << u"Azure Devops  Server"_s;
        QTest::newRow("punctuation is inside a word") << u"self-hosted git"_s << u"Self-hosted Git"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void providerName()
    {
        QFETCH(QString, provider);
        QFETCH(QString, name);
        Connection connection;
        connection.provider = provider;
        QCOMPARE(connection.providerName(), name);
    }

    void repositoryFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("isPrivate is not the key")
            << QByteArray(R"({"fullName":"a/b","isPrivate":true})") << true << false;
        QTest::newRow("private") << QByteArray(R"({"fullName":"a/b","private":true})") << true << true;
        QTest::newRow("private null") << QByteArray(R"({"fullName":"a/b","private":null})") << true << false;
        QTest::newRow("private a text") << QByteArray(R"({"fullName":"a/b","private":"yes"})") << false << false;
        QTest::newRow("html url a number") << QByteArray(R"({"fullName":"a/b","htmlUrl":1})") << false << false;
        QTest::newRow("no full name") << QByteArray(R"({"private":true})") << false << false;
    }

    void repositoryFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, ok);
        QFETCH(bool, isPrivate);
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Repository>(json(object)));
            return;
        }
        const auto repository = decode<Repository>(json(object));
        QCOMPARE(repository.isPrivate, isPrivate);
        const QJsonObject encoded = encode(repository).toObject();
        QCOMPARE(encoded.value("private"_L1).toBool(), isPrivate);
        QVERIFY(!encoded.contains("isPrivate"_L1));
    }

    void operations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<GitHubOperation>("operation");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("write");
        QTest::newRow("list repositories")
            << u"list_repositories"_s << GitHubOperation::listRepositories << u"List repositories"_s << false;
        QTest::newRow("list issues") << u"list_issues"_s << GitHubOperation::listIssues << u"Read issues"_s << false;
        QTest::newRow("get issue") << u"get_issue"_s << GitHubOperation::getIssue << u"Read one issue"_s << false;
        QTest::newRow("create issue") << u"create_issue"_s << GitHubOperation::createIssue
                                      << u"Create issues (needs your approval each time)"_s << true;
    }

    void operations()
    {
        QFETCH(QString, text);
        QFETCH(GitHubOperation, operation);
        QFETCH(QString, label);
        QFETCH(bool, write);
        QCOMPARE(enumFromWireText<GitHubOperation>(text), std::optional(operation));
        QCOMPARE(wireText(operation), text);
        QCOMPARE(kov::label(operation), label);
        QCOMPARE(isWrite(operation), write);
        QCOMPARE(enumFromWireText<GitHubOperation>(text.toUpper()), std::nullopt);
    }

    void orderedOperations_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("known in fixed order") << QStringList{u"create_issue"_s, u"list_repositories"_s}
                                              << QStringList{u"list_repositories"_s, u"create_issue"_s};
        QTest::newRow("unknown after, alphabetically")
            << QStringList{u"get_issue"_s, u"zeta"_s, u"alpha"_s} << QStringList{u"get_issue"_s, u"alpha"_s, u"zeta"_s};
        QTest::newRow("all four") << QStringList{u"get_issue"_s, u"create_issue"_s, u"list_issues"_s,
                                                 u"list_repositories"_s}
                                  << QStringList{u"list_repositories"_s, u"list_issues"_s, u"get_issue"_s,
                                                 u"create_issue"_s};
        QTest::newRow("wrong case is unknown")
            << QStringList{u"Get_Issue"_s, u"get_issue"_s} << QStringList{u"get_issue"_s, u"Get_Issue"_s};
        QTest::newRow("empty") << QStringList() << QStringList();
    }

    void orderedOperations()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, ordered);
        QCOMPARE(orderedGitHubOperations(QSet<QString>(given.cbegin(), given.cend())), ordered);
    }

    void grants()
    {
        const QJsonObject minimal = fixtureObject(u"github-grant-minimal.json"_s);
        const auto withoutImplicit = decode<KovConnectionGrant>(minimal);
        const auto explicitFalse = decode<KovConnectionGrant>(with(minimal, u"implicit"_s, "false"));
        QVERIFY(!withoutImplicit.isImplicit());
        QVERIFY(!explicitFalse.isImplicit());
        QVERIFY(withoutImplicit != explicitFalse); // not said is not the same as no

        const auto unknownOperation =
            decode<KovConnectionGrant>(with(minimal, u"operations"_s, R"(["get_issue","close_issue"])"));
        QCOMPARE(unknownOperation.operations, (QList<QString>{u"get_issue"_s, u"close_issue"_s}));

        for (const auto &[key, value] : {std::pair{"operations", ""},
                                         {"repositories", "null"},
                                         {"implicit", R"("yes")"},
                                         {"updatedAt", ""},
                                         {"kovId", "1"}}) {
            QVERIFY_THROWS_EXCEPTION(DecodingError,
                                     decode<KovConnectionGrant>(with(minimal, QLatin1String(key), value)));
        }

        // One bad grant fails the whole answer, and the answer needs its key.
        QJsonArray list = fixtureObject(u"github-grants-full.json"_s).value("grants"_L1).toArray();
        list.append(with(minimal, u"updatedAt"_s, {}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<GrantsResponse>(QJsonObject{{u"grants"_s, list}}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<GrantsResponse>(json("{}")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<RepositoriesResponse>(json(R"({"repositories":null})")));
    }

    void connectionStartNeedsEveryField()
    {
        const QJsonObject start = fixtureObject(u"github-connection-start.json"_s);
        for (const auto &[key, value] : {std::pair{"authorizeUrl", ""}, {"state", "null"}, {"expiresAt", "0"}})
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ConnectionStart>(with(start, QLatin1String(key), value)));
    }
};

} // namespace tst_githubrecords

KOVS_TEST_GUILESS_MAIN(tst_githubrecords::TestGitHubRecords);
#include "tst_githubrecords.moc"
