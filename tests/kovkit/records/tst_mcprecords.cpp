#include "core/coding.h"
#include "core/pixelavatar.h"
#include "fixtures.h"
#include "mcp/mcptexts.h"
#include "records/mcpconnection.h"
#include "records/mcpdirectory.h"
#include "records/mcpgrant.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_mcprecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;

namespace {

const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);

QDateTime date(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

// Each record family by name, so that one table can cover several of them: decodes an object and gives
// it back encoded.
QJsonObject reencode(const QString &family, const QJsonObject &object)
{
    static const QMap<QString, std::function<QJsonValue(const QJsonObject &)>> families{
        {u"server"_s, [](const QJsonObject &o) { return encode(decode<DirectoryServer>(o)); }},
        {u"directory"_s, [](const QJsonObject &o) { return encode(decode<McpDirectory>(o)); }},
        {u"serverInfo"_s, [](const QJsonObject &o) { return encode(decode<McpServerInfo>(o)); }},
        {u"tool"_s, [](const QJsonObject &o) { return encode(decode<McpTool>(o)); }},
        {u"connection"_s, [](const QJsonObject &o) { return encode(decode<McpConnection>(o)); }},
        {u"connections"_s, [](const QJsonObject &o) { return encode(decode<McpConnectionsResponse>(o)); }},
        {u"grantTool"_s, [](const QJsonObject &o) { return encode(decode<KovMcpGrantTool>(o)); }},
        {u"grant"_s, [](const QJsonObject &o) { return encode(decode<KovMcpGrant>(o)); }},
        {u"grants"_s, [](const QJsonObject &o) { return encode(decode<KovMcpGrantsResponse>(o)); }},
        {u"toolRequest"_s, [](const QJsonObject &o) { return encode(decode<McpGrantToolRequest>(o)); }},
    };
    const auto coder = families.value(family);
    if (!coder)
        qFatal("no family %s", qPrintable(family));
    return coder(object).toObject();
}

// The smallest object of each family that decodes; a row's input keys are laid over it.
QJsonObject minimal(const QString &family)
{
    static const QMap<QString, QByteArray> objects{
        {u"server"_s, R"({"id":"linear"})"},
        {u"directory"_s, R"({})"},
        {u"serverInfo"_s, R"({"name":"linear-mcp"})"},
        {u"tool"_s, R"({"name":"list_issues"})"},
        {u"connection"_s, R"({"id":"mcp_01"})"},
        {u"connections"_s, R"({"connections":[]})"},
        {u"grantTool"_s, R"({"name":"list_issues"})"},
        {u"grant"_s, R"({"kovId":"kov_1","connectionId":"mcp_01"})"},
        {u"grants"_s, R"({"grants":[]})"},
        {u"toolRequest"_s, R"({"name":"list_issues","mode":"ask"})"},
    };
    return json(objects.value(family)).toObject();
}

// A row's input: each key replaces the minimal one; the value `"$absent"` removes the key.
QJsonObject overlay(const QString &family, const QByteArray &input)
{
    QJsonObject object = minimal(family);
    const QJsonObject changes = json(input).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value() == u"$absent"_s)
            object.remove(it.key());
        else
            object.insert(it.key(), it.value());
    }
    return object;
}

DirectoryServer server(const QString &id, DirectoryStatus status)
{
    DirectoryServer s;
    s.id = id;
    s.displayName = id;
    s.status = status;
    return s;
}

McpConnection connectionFrom(const std::optional<QString> &directoryId)
{
    McpConnection c;
    c.id = u"mcp_"_s + directoryId.value_or(u"custom"_s);
    c.directoryId = directoryId;
    return c;
}

} // namespace

class TestMcpRecords : public QObject
{
    Q_OBJECT

private slots:
    // ---- fixtures: full ones encode back to exactly what arrived -------------------------------------------

    void directoryFixtures()
    {
        const QByteArray full = fixtureBytes(u"records/mcp-directory-full.json"_s);
        const McpDirectory directory = roundTrip<McpDirectory>(full);
        QCOMPARE(encode(directory), json(full));
        QVERIFY(directory.customUrlsAllowed);
        QCOMPARE(directory.servers.size(), 3);
        const DirectoryServer &linear = directory.servers.at(0);
        QCOMPARE(linear.authType, McpAuthType::oauth);
        QCOMPARE(linear.category, std::optional(DirectoryCategory::work));
        QCOMPARE(linear.homepageURL(), std::optional(QUrl(u"https://linear.app"_s)));
        QVERIFY(linear.featured);
        const DirectoryServer &stripe = directory.servers.at(1);
        QCOMPARE(stripe.authType, McpAuthType::apiKey);
        QCOMPARE(stripe.status, DirectoryStatus::hidden);
        QVERIFY(stripe.isDegraded());
        const DirectoryServer &fetch = directory.servers.at(2);
        QCOMPARE(fetch.status, DirectoryStatus::unknown);
        QCOMPARE(fetch.health, DirectoryHealth::unknown);
        QVERIFY(!fetch.isDegraded());
        QCOMPARE(fetch.effectiveCategory(), DirectoryCategory::other);

        const McpDirectory small = roundTrip<McpDirectory>(fixtureBytes(u"records/mcp-directory-minimal.json"_s));
        DirectoryServer only;
        only.id = u"linear"_s;
        only.displayName = u"linear"_s;
        QCOMPARE(small, (McpDirectory{{only}, false}));
        QCOMPARE(
            encode(small),
            json(
                R"({"customUrlsAllowed":false,"servers":[{"authType":"unknown","description":"","displayName":"linear","featured":false,"health":"ok","id":"linear","status":"available","url":""}]})"));
    }

    void connectionFixtures()
    {
        const QByteArray full = fixtureBytes(u"records/mcp-connections-full.json"_s);
        const McpConnectionsResponse response = roundTrip<McpConnectionsResponse>(full);
        QCOMPARE(encode(response), json(full));
        QCOMPARE(response.connections.size(), 2);
        const McpConnection &linear = response.connections.at(0);
        QCOMPARE(linear.directoryId, std::optional(u"linear"_s));
        QCOMPARE(linear.status, McpConnectionStatus::expired);
        QCOMPARE(linear.serverInfo, std::optional(McpServerInfo{u"linear-mcp"_s, u"1.4.2"_s}));
        QCOMPARE(linear.createdAt, date("2026-09-30T12:00:00Z"));
        QCOMPARE(linear.updatedAt, date("2026-10-01T08:05:09.250Z"));
        QVERIFY(linear.hasChangedTools());
        QCOMPARE(linear.tools->size(), 2);
        const McpTool &list = linear.tools->at(0);
        QCOMPARE(list.annotations, (McpToolAnnotations{true, false, true, false}));
        QCOMPARE(list.displayTitle(), u"List issues"_s);
        // The schema passes through untouched, a 64-bit integer included.
        const auto limit = list.inputSchema.objectValue().value(u"properties"_s).objectValue().value(u"limit"_s);
        QCOMPARE(limit.objectValue().value(u"maximum"_s).integerValue(), std::optional(qint64(9007199254740993)));
        QCOMPARE(linear.tools->at(1).displayTitle(), u"delete_issue"_s);
        const McpConnection &search = response.connections.at(1);
        QVERIFY(search.isConnected());
        QCOMPARE(search.tools, std::optional(QList<McpTool>{}));
        QCOMPARE(search.host(), u"search.internal.example"_s);

        const McpConnection small = roundTrip<McpConnection>(fixtureBytes(u"records/mcp-connection-minimal.json"_s));
        McpConnection expected;
        expected.id = u"mcp_01"_s;
        QCOMPARE(small, expected);
        QCOMPARE(small.createdAt, epoch);
        QCOMPARE(small.updatedAt, epoch);
        QCOMPARE(small.tools, std::nullopt);
        QCOMPARE(
            encode(small),
            json(
                R"({"authType":"unknown","createdAt":"1970-01-01T00:00:00.000Z","displayName":"","id":"mcp_01","status":"unknown","toolCount":0,"updatedAt":"1970-01-01T00:00:00.000Z","url":""})"));
    }

    void grantFixtures()
    {
        const QByteArray full = fixtureBytes(u"records/mcp-grants-full.json"_s);
        const KovMcpGrantsResponse response = roundTrip<KovMcpGrantsResponse>(full);
        QCOMPARE(encode(response), json(full));
        QCOMPARE(response.grants.size(), 2);
        const KovMcpGrant &first = response.grants.at(0);
        QCOMPARE(first.tools, (QList<KovMcpGrantTool>{{u"delete_issue"_s, McpToolMode::ask, true},
                                                      {u"list_issues"_s, McpToolMode::runWithoutAsking, false},
                                                      {u"sync"_s, McpToolMode::unknown, false}}));
        QCOMPARE(first.updatedAt, date("2026-10-01T08:05:09.250Z"));
        QVERIFY(!first.isImplicit());
        QVERIFY(response.grants.at(1).isImplicit());

        const KovMcpGrant small = roundTrip<KovMcpGrant>(fixtureBytes(u"records/mcp-grant-minimal.json"_s));
        QCOMPARE(small, (KovMcpGrant{u"kov_1"_s, u"mcp_01"_s, {}, epoch, std::nullopt}));
        QVERIFY(!small.isImplicit());
        QCOMPARE(Coding::encodeBytes(small),
                 QByteArray(
                     R"({"connectionId":"mcp_01","kovId":"kov_1","tools":[],"updatedAt":"1970-01-01T00:00:00.000Z"})"));
    }

    // ---- what fails a record, and what it takes down with it ---------------------------------------------------

    void failures_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");

        QTest::newRow("server: id absent") << u"server"_s << QByteArray(R"({"id":"$absent"})") << u"id"_s;
        QTest::newRow("server: id null") << u"server"_s << QByteArray(R"({"id":null})") << u"id"_s;
        QTest::newRow("server: displayName not text")
            << u"server"_s << QByteArray(R"({"displayName":1})") << u"displayName"_s;
        QTest::newRow("server: url not text") << u"server"_s << QByteArray(R"({"url":[]})") << u"url"_s;
        QTest::newRow("server: homepage not text") << u"server"_s << QByteArray(R"({"homepage":5})") << u"homepage"_s;
        QTest::newRow("directory: one entry fails it")
            << u"directory"_s << QByteArray(R"({"servers":[{"id":"a"},{"id":"b","homepage":5}]})")
            << u"servers.1.homepage"_s;
        QTest::newRow("directory: servers not a list")
            << u"directory"_s << QByteArray(R"({"servers":{}})") << u"servers"_s;
        QTest::newRow("directory: customUrlsAllowed not bool")
            << u"directory"_s << QByteArray(R"({"customUrlsAllowed":"yes"})") << u"customUrlsAllowed"_s;

        QTest::newRow("server info: name absent")
            << u"serverInfo"_s << QByteArray(R"({"name":"$absent"})") << u"name"_s;
        QTest::newRow("server info: version not text")
            << u"serverInfo"_s << QByteArray(R"({"version":2})") << u"version"_s;
        QTest::newRow("tool: name not text") << u"tool"_s << QByteArray(R"({"name":7})") << u"name"_s;
        QTest::newRow("connection: id absent") << u"connection"_s << QByteArray(R"({"id":"$absent"})") << u"id"_s;
        QTest::newRow("connection: url not text") << u"connection"_s << QByteArray(R"({"url":true})") << u"url"_s;
        QTest::newRow("connection: displayName not text")
            << u"connection"_s << QByteArray(R"({"displayName":{}})") << u"displayName"_s;
        QTest::newRow("connection: directoryId not text")
            << u"connection"_s << QByteArray(R"({"directoryId":3})") << u"directoryId"_s;
        QTest::newRow("connection: protocolVersion not text")
            << u"connection"_s << QByteArray(R"({"protocolVersion":2025})") << u"protocolVersion"_s;
        QTest::newRow("connection: lastError not text")
            << u"connection"_s << QByteArray(R"({"lastError":500})") << u"lastError"_s;
        QTest::newRow("connections: one bad connection fails the answer")
            << u"connections"_s << QByteArray(R"({"connections":[{"id":"a"},{"id":"b","lastError":500}]})")
            << u"connections.1.lastError"_s;
        QTest::newRow("connections: null")
            << u"connections"_s << QByteArray(R"({"connections":null})") << u"connections"_s;

        QTest::newRow("grant tool: name absent") << u"grantTool"_s << QByteArray(R"({"name":"$absent"})") << u"name"_s;
        QTest::newRow("grant: kovId not text") << u"grant"_s << QByteArray(R"({"kovId":1})") << u"kovId"_s;
        QTest::newRow("grant: connectionId absent")
            << u"grant"_s << QByteArray(R"({"connectionId":"$absent"})") << u"connectionId"_s;
        QTest::newRow("grants: one grant without connectionId fails the answer")
            << u"grants"_s << QByteArray(R"({"grants":[{"kovId":"k"}]})") << u"grants.0.connectionId"_s;
        QTest::newRow("grants: absent") << u"grants"_s << QByteArray(R"({"grants":"$absent"})") << u"grants"_s;
        QTest::newRow("tool request: mode absent")
            << u"toolRequest"_s << QByteArray(R"({"mode":"$absent"})") << u"mode"_s;
        QTest::newRow("tool request: mode not text") << u"toolRequest"_s << QByteArray(R"({"mode":1})") << u"mode"_s;
        QTest::newRow("tool request: name null") << u"toolRequest"_s << QByteArray(R"({"name":null})") << u"name"_s;
    }

    void failures()
    {
        QFETCH(QString, family);
        QFETCH(QByteArray, input);
        QFETCH(QString, path);
        try {
            reencode(family, overlay(family, input));
            QFAIL("decoding should have failed");
        } catch (const DecodingError &error) {
            QCOMPARE(error.codingPathText(), path);
        }
    }

    // ---- defaults and lenient fields: what a row's input encodes back as -------------------------------------

    void lenience_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // keys of the encoding; "$absent": the key is left out

        // Directory entries: a missing status or health reads as listed and healthy, an unknown text as unknown.
        QTest::newRow("server: only an id")
            << u"server"_s << QByteArray("{}")
            << QByteArray(
                   R"({"displayName":"linear","description":"","url":"","authType":"unknown","homepage":"$absent","status":"available","category":"$absent","iconUrl":"$absent","featured":false,"health":"ok"})");
        QTest::newRow("server: displayName null")
            << u"server"_s << QByteArray(R"({"displayName":null})") << QByteArray(R"({"displayName":"linear"})");
        QTest::newRow("server: status hidden")
            << u"server"_s << QByteArray(R"({"status":"hidden"})") << QByteArray(R"({"status":"hidden"})");
        QTest::newRow("server: status unknown text")
            << u"server"_s << QByteArray(R"({"status":"paused"})") << QByteArray(R"({"status":"unknown"})");
        QTest::newRow("server: status number")
            << u"server"_s << QByteArray(R"({"status":2})") << QByteArray(R"({"status":"available"})");
        QTest::newRow("server: health unknown text")
            << u"server"_s << QByteArray(R"({"health":"flaky"})") << QByteArray(R"({"health":"unknown"})");
        QTest::newRow("server: health bool")
            << u"server"_s << QByteArray(R"({"health":false})") << QByteArray(R"({"health":"ok"})");
        QTest::newRow("server: category research")
            << u"server"_s << QByteArray(R"({"category":"research"})") << QByteArray(R"({"category":"research"})");
        QTest::newRow("server: category unknown text")
            << u"server"_s << QByteArray(R"({"category":"finance"})") << QByteArray(R"({"category":"other"})");
        QTest::newRow("server: category number")
            << u"server"_s << QByteArray(R"({"category":4})") << QByteArray(R"({"category":"$absent"})");
        QTest::newRow("server: iconUrl number")
            << u"server"_s << QByteArray(R"({"iconUrl":1})") << QByteArray(R"({"iconUrl":"$absent"})");
        QTest::newRow("server: featured text")
            << u"server"_s << QByteArray(R"({"featured":"true"})") << QByteArray(R"({"featured":false})");
        QTest::newRow("server: authType object")
            << u"server"_s << QByteArray(R"({"authType":{}})") << QByteArray(R"({"authType":"unknown"})");
        QTest::newRow("directory: empty object")
            << u"directory"_s << QByteArray("{}") << QByteArray(R"({"servers":[],"customUrlsAllowed":false})");

        // Connections.
        QTest::newRow("connection: only an id")
            << u"connection"_s << QByteArray("{}")
            << QByteArray(
                   R"({"url":"","displayName":"","authType":"unknown","status":"unknown","toolCount":0,"tools":"$absent","serverInfo":"$absent","directoryId":"$absent","createdAt":"1970-01-01T00:00:00.000Z","updatedAt":"1970-01-01T00:00:00.000Z"})");
        QTest::newRow("connection: displayName falls back to url")
            << u"connection"_s << QByteArray(R"({"url":"a.example/mcp"})")
            << QByteArray(R"({"displayName":"a.example/mcp"})");
        QTest::newRow("connection: empty displayName stays")
            << u"connection"_s << QByteArray(R"({"url":"a.example/mcp","displayName":""})")
            << QByteArray(R"({"displayName":""})");
        QTest::newRow("connection: status needs_auth")
            << u"connection"_s << QByteArray(R"({"status":"needs_auth"})") << QByteArray(R"({"status":"needs_auth"})");
        QTest::newRow("connection: status unknown text")
            << u"connection"_s << QByteArray(R"({"status":"asleep"})") << QByteArray(R"({"status":"unknown"})");
        QTest::newRow("connection: status number")
            << u"connection"_s << QByteArray(R"({"status":1})") << QByteArray(R"({"status":"unknown"})");
        QTest::newRow("connection: status null")
            << u"connection"_s << QByteArray(R"({"status":null})") << QByteArray(R"({"status":"unknown"})");
        QTest::newRow("connection: authType api_key")
            << u"connection"_s << QByteArray(R"({"authType":"api_key"})") << QByteArray(R"({"authType":"api_key"})");
        QTest::newRow("connection: authType in capitals")
            << u"connection"_s << QByteArray(R"({"authType":"OAUTH"})") << QByteArray(R"({"authType":"unknown"})");
        QTest::newRow("connection: serverInfo without name")
            << u"connection"_s << QByteArray(R"({"serverInfo":{"version":"1"}})")
            << QByteArray(R"({"serverInfo":"$absent"})");
        QTest::newRow("connection: one bad tool drops the list, count 0")
            << u"connection"_s << QByteArray(R"({"tools":[{"name":"a"},{"title":"b"},{"name":"c"}]})")
            << QByteArray(R"({"tools":"$absent","toolCount":0})");
        QTest::newRow("connection: one bad tool drops the list, count kept")
            << u"connection"_s << QByteArray(R"({"tools":[{"name":"a"},{"title":"b"},{"name":"c"}],"toolCount":3})")
            << QByteArray(R"({"tools":"$absent","toolCount":3})");
        QTest::newRow("connection: count from the tools")
            << u"connection"_s << QByteArray(R"({"tools":[{"name":"a"},{"name":"b"}]})")
            << QByteArray(R"({"toolCount":2})");
        QTest::newRow("connection: count as sent")
            << u"connection"_s << QByteArray(R"({"tools":[{"name":"a"}],"toolCount":5})")
            << QByteArray(R"({"toolCount":5})");
        QTest::newRow("connection: count not a number")
            << u"connection"_s << QByteArray(R"({"tools":[{"name":"a"}],"toolCount":"1"})")
            << QByteArray(R"({"toolCount":1})");
        QTest::newRow("connection: empty tool list stays a list")
            << u"connection"_s << QByteArray(R"({"tools":[]})") << QByteArray(R"({"tools":[],"toolCount":0})");
        QTest::newRow("connection: createdAt not a date")
            << u"connection"_s << QByteArray(R"({"createdAt":"yesterday"})")
            << QByteArray(R"({"createdAt":"1970-01-01T00:00:00.000Z","updatedAt":"1970-01-01T00:00:00.000Z"})");
        QTest::newRow("connection: updatedAt falls back to createdAt")
            << u"connection"_s << QByteArray(R"({"createdAt":"2026-10-01T00:00:00Z","updatedAt":7})")
            << QByteArray(R"({"createdAt":"2026-10-01T00:00:00.000Z","updatedAt":"2026-10-01T00:00:00.000Z"})");

        // Tools.
        QTest::newRow("tool: only a name")
            << u"tool"_s << QByteArray("{}")
            << QByteArray(
                   R"({"title":"$absent","description":"$absent","inputSchema":{},"annotations":{},"schemaHash":"","changedSinceGrant":false})");
        QTest::newRow("tool: inputSchema null")
            << u"tool"_s << QByteArray(R"({"inputSchema":null})") << QByteArray(R"({"inputSchema":{}})");
        QTest::newRow("tool: title and description not text")
            << u"tool"_s << QByteArray(R"({"title":1,"description":[]})")
            << QByteArray(R"({"title":"$absent","description":"$absent"})");
        QTest::newRow("tool: one bad hint leaves the others")
            << u"tool"_s << QByteArray(R"({"annotations":{"readOnlyHint":true,"destructiveHint":"no"}})")
            << QByteArray(R"({"annotations":{"readOnlyHint":true}})");
        QTest::newRow("tool: annotations not an object")
            << u"tool"_s << QByteArray(R"({"annotations":[true]})") << QByteArray(R"({"annotations":{}})");
        QTest::newRow("tool: schemaHash and changedSinceGrant of the wrong kind")
            << u"tool"_s << QByteArray(R"({"schemaHash":12,"changedSinceGrant":"yes"})")
            << QByteArray(R"({"schemaHash":"","changedSinceGrant":false})");

        // Grants.
        QTest::newRow("grant tool: run_without_asking")
            << u"grantTool"_s << QByteArray(R"({"mode":"run_without_asking"})")
            << QByteArray(R"({"mode":"run_without_asking"})");
        QTest::newRow("grant tool: unknown mode text is kept as unknown")
            << u"grantTool"_s << QByteArray(R"({"mode":"auto"})") << QByteArray(R"({"mode":"unknown"})");
        QTest::newRow("grant tool: mode absent")
            << u"grantTool"_s << QByteArray("{}") << QByteArray(R"({"mode":"ask","paused":false})");
        QTest::newRow("grant tool: mode number")
            << u"grantTool"_s << QByteArray(R"({"mode":2})") << QByteArray(R"({"mode":"ask"})");
        QTest::newRow("grant tool: paused text")
            << u"grantTool"_s << QByteArray(R"({"paused":"yes"})") << QByteArray(R"({"paused":false})");
        QTest::newRow("grant: one bad tool empties the list")
            << u"grant"_s << QByteArray(R"({"tools":[{"name":"a"},{"mode":"ask"},{"name":"b"}]})")
            << QByteArray(R"({"tools":[]})");
        QTest::newRow("grant: tools not a list")
            << u"grant"_s << QByteArray(R"({"tools":"all"})") << QByteArray(R"({"tools":[]})");
        QTest::newRow("grant: updatedAt bad") << u"grant"_s << QByteArray(R"({"updatedAt":"2026-10-01"})")
                                              << QByteArray(R"({"updatedAt":"1970-01-01T00:00:00.000Z"})");
        QTest::newRow("grant: implicit true")
            << u"grant"_s << QByteArray(R"({"implicit":true})") << QByteArray(R"({"implicit":true})");
        QTest::newRow("grant: implicit text")
            << u"grant"_s << QByteArray(R"({"implicit":"true"})") << QByteArray(R"({"implicit":"$absent"})");
        QTest::newRow("grant: implicit null")
            << u"grant"_s << QByteArray(R"({"implicit":null})") << QByteArray(R"({"implicit":"$absent"})");
    }

    void lenience()
    {
        QFETCH(QString, family);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        const QJsonObject encoded = reencode(family, overlay(family, input));
        const QJsonObject wanted = json(expected).toObject();
        for (auto it = wanted.begin(); it != wanted.end(); ++it) {
            if (it.value() == u"$absent"_s)
                QVERIFY2(!encoded.contains(it.key()), qPrintable(it.key()));
            else
                QVERIFY2(encoded.value(it.key()) == it.value(),
                         qPrintable(it.key() + u" = "_s + QString::fromUtf8(Coding::toJsonBytes(encoded))));
        }
        // What is written reads back as the same record.
        QCOMPARE(reencode(family, encoded), encoded);
    }

    // ---- derived values of the directory ---------------------------------------------------------------------

    void categories()
    {
        const QList<DirectoryCategory> all = allDirectoryCategories();
        const QStringList labels{u"Work"_s,    u"Design"_s,     u"Developer"_s, u"Web"_s,  u"Payments"_s,
                                 u"Support"_s, u"Automation"_s, u"Research"_s,  u"Other"_s};
        QCOMPARE(all.size(), labels.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            QCOMPARE(order(all.at(i)), qint64(i));
            QCOMPARE(label(all.at(i)), labels.at(i));
            QCOMPARE(wireText(all.at(i)), labels.at(i).toLower());
        }
        QCOMPARE(all.first(), DirectoryCategory::work);
        QCOMPARE(all.last(), DirectoryCategory::other);
    }

    void homepageURL_data()
    {
        QTest::addColumn<QJsonValue>("homepage"); // undefined: absent
        QTest::addColumn<QString>("expected");    // empty: nothing

        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("https, spaces around")
            << QJsonValue(u"  https://linear.app/docs \n"_s) << u"https://linear.app/docs"_s;
        QTest::newRow("scheme in capitals") << QJsonValue(u"HTTPS://linear.app"_s) << u"https://linear.app"_s;
        QTest::newRow("http") << QJsonValue(u"http://linear.app"_s) << QString();
        QTest::newRow("no host") << QJsonValue(u"https:///path"_s) << QString();
        QTest::newRow("empty") << QJsonValue(u""_s) << QString();
    }

    void homepageURL()
    {
        QFETCH(QJsonValue, homepage);
        QFETCH(QString, expected);
        QJsonObject object = minimal(u"server"_s);
        if (!homepage.isUndefined())
            object.insert(u"homepage"_s, homepage);
        const auto url = decode<DirectoryServer>(object).homepageURL();
        QCOMPARE(url.has_value(), !expected.isEmpty());
        if (url)
            QCOMPARE(url->toString(), expected);
    }

    void iconChoice_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QJsonValue>("iconUrl");
        QTest::addColumn<QString>("remote"); // the address of a remote choice; empty: a letter tile
        QTest::addColumn<QString>("letter");

        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("https icon") << u"linear"_s << u"Linear"_s << QJsonValue(u" https://cdn.example.com/l.png "_s)
                                    << u"https://cdn.example.com/l.png"_s << QString();
        QTest::newRow("http icon") << u"linear"_s << u"Linear"_s << QJsonValue(u"http://cdn.example.com/l.png"_s)
                                   << QString() << u"L"_s;
        QTest::newRow("malformed icon") << u"linear"_s << u"linear"_s << QJsonValue(u"not an address"_s) << QString()
                                        << u"L"_s;
        QTest::newRow("no icon, name trimmed") << u"x"_s << u"  github"_s << none << QString() << u"G"_s;
        QTest::newRow("first letter or digit of the name") << u"x"_s << u"— 9 lives"_s << none << QString() << u"9"_s;
        QTest::newRow("name without letters: the id's") << u"_acme"_s << u"★ ★"_s << none << QString() << u"A"_s;
        QTest::newRow("neither: question mark") << u"--"_s << u"…"_s << none << QString() << u"?"_s;
        QTest::newRow("longer upper case") << u"x"_s << u"ßeta"_s << none << QString() << u"SS"_s;
        QTest::newRow("letter outside the basic plane") << u"x"_s << u"𝐀lpha"_s << none << QString() << u"𝐀"_s;
    }

    void iconChoice()
    {
        QFETCH(QString, id);
        QFETCH(QString, displayName);
        QFETCH(QJsonValue, iconUrl);
        QFETCH(QString, remote);
        QFETCH(QString, letter);
        QJsonObject object{{u"id"_s, id}, {u"displayName"_s, displayName}};
        if (!iconUrl.isUndefined())
            object.insert(u"iconUrl"_s, iconUrl);
        const DirectoryServer entry = decode<DirectoryServer>(object);
        if (!remote.isEmpty())
            QCOMPARE(entry.iconChoice(), DirectoryIconChoice::remote(QUrl(remote)));
        else
            QCOMPARE(entry.iconChoice(), DirectoryIconChoice::letterTile(letter, PixelAvatar(id).backgroundIndex()));
        // The tile stands in while a remote picture loads, so every entry has one.
        QCOMPARE(entry.letterTile().kind, DirectoryIconChoice::Kind::letter);
    }

    void connectable()
    {
        const DirectoryServer a = server(u"a"_s, DirectoryStatus::available);
        const DirectoryServer b = server(u"b"_s, DirectoryStatus::hidden);
        const DirectoryServer c = server(u"c"_s, DirectoryStatus::unknown);
        const DirectoryServer d = server(u"d"_s, DirectoryStatus::available);
        const McpDirectory directory{{a, b, c, d}, false};
        QCOMPARE(directory.connectable({connectionFrom(u"a"_s), connectionFrom(std::nullopt)}),
                 (QList<DirectoryServer>{c, d}));
        QCOMPARE(directory.connectable({}), (QList<DirectoryServer>{a, c, d}));
        QCOMPARE(McpDirectory{}.connectable({connectionFrom(u"a"_s)}), QList<DirectoryServer>{});
    }

    // ---- derived values of connections and tools -------------------------------------------------------------

    void connectionStatus_data()
    {
        QTest::addColumn<McpConnectionStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("explanation"); // empty: nothing
        QTest::addColumn<bool>("canReconnect");

        using S = McpConnectionStatus;
        QTest::newRow("connected") << S::connected << u"Connected"_s << QString() << false;
        QTest::newRow("expired") << S::expired << u"Sign-in expired"_s
                                 << u"The sign-in expired. Reconnect to let Kovs use this server again."_s << true;
        QTest::newRow("error") << S::error << u"Problem"_s
                               << u"The last contact with this server failed. Refresh to try again."_s << false;
        QTest::newRow("disabled") << S::disabled << u"Turned off"_s
                                  << u"This server is turned off. Kovs cannot use it."_s << false;
        QTest::newRow("needsAuth") << S::needsAuth << u"Needs sign-in"_s << u"Sign in to let Kovs use this server."_s
                                   << true;
        QTest::newRow("unknown") << S::unknown << u"Unknown state"_s
                                 << u"This app does not know this state. Refresh, or update the app."_s << false;
    }

    void connectionStatus()
    {
        QFETCH(McpConnectionStatus, status);
        QFETCH(QString, label);
        QFETCH(QString, explanation);
        QFETCH(bool, canReconnect);
        QCOMPARE(kov::label(status), label);
        QCOMPARE(kov::explanation(status), explanation.isEmpty() ? std::nullopt : std::optional(explanation));
        QCOMPARE(kov::canReconnect(status), canReconnect);
    }

    void authTypeLabels()
    {
        QCOMPARE(label(McpAuthType::none), u"No sign-in"_s);
        QCOMPARE(label(McpAuthType::oauth), u"Sign in"_s);
        QCOMPARE(label(McpAuthType::apiKey), u"API key"_s);
        QCOMPARE(label(McpAuthType::unknown), u"Unknown sign-in"_s);
    }

    void toolCountText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << u"No tools"_s;
        QTest::newRow("1") << qint64(1) << u"1 tool"_s;
        QTest::newRow("2") << qint64(2) << u"2 tools"_s;
        QTest::newRow("40") << qint64(40) << u"40 tools"_s;
        QTest::newRow("-1") << qint64(-1) << u"-1 tools"_s;
    }

    void toolCountText()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        McpConnection connection;
        connection.toolCount = count;
        QCOMPARE(kov::toolCountText(connection), text);
    }

    void host_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::newRow("with port and path") << u"https://mcp.example.com:8443/sse"_s << u"mcp.example.com"_s;
        QTest::newRow("http") << u"http://localhost:3000"_s << u"localhost"_s;
        QTest::newRow("bare word") << u"linear"_s << QString();
        QTest::newRow("no scheme") << u"//mcp.example.com/sse"_s << QString();
        QTest::newRow("does not parse") << u"https://exa mple.com"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void host()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        McpConnection connection;
        connection.url = url;
        QCOMPARE(connection.host(), host);
    }

    void toolFlags()
    {
        McpTool plain;
        plain.name = u"list"_s;
        McpTool changed = plain;
        changed.changedSinceGrant = true;
        McpConnection connection;
        QVERIFY(!connection.hasChangedTools());
        connection.tools = QList<McpTool>{};
        QVERIFY(!connection.hasChangedTools());
        connection.tools = QList<McpTool>{plain};
        QVERIFY(!connection.hasChangedTools());
        connection.tools = QList<McpTool>{plain, changed};
        QVERIFY(connection.hasChangedTools());

        QCOMPARE(plain.displayTitle(), u"list"_s);
        plain.title = u""_s;
        QCOMPARE(plain.displayTitle(), u"list"_s);
        plain.title = u"List"_s;
        QCOMPARE(plain.displayTitle(), u"List"_s);
    }

    void toolNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("server"); // empty: no split
        QTest::addColumn<QString>("tool");

        QTest::newRow("server and tool") << u"linear__list_issues"_s << u"linear"_s << u"list_issues"_s;
        QTest::newRow("splits at the first pair") << u"a__b__c"_s << u"a"_s << u"b__c"_s;
        QTest::newRow("three underscores") << u"a___b"_s << u"a"_s << u"_b"_s;
        QTest::newRow("begins with the pair") << u"__tool"_s << QString() << QString();
        QTest::newRow("ends with the pair") << u"server__"_s << QString() << QString();
        QTest::newRow("the pair alone") << u"__"_s << QString() << QString();
        QTest::newRow("single underscores") << u"list_issues"_s << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void toolNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, server);
        QFETCH(QString, tool);
        const auto parts = McpToolName::split(name);
        QCOMPARE(McpToolName::isMcp(name), !server.isEmpty());
        if (server.isEmpty())
            QCOMPARE(parts, std::nullopt);
        else
            QCOMPARE(parts, std::optional(McpToolName::Parts{server, tool}));
    }

    // ---- grants --------------------------------------------------------------------------------------------

    void toolModeLabels()
    {
        QCOMPARE(label(McpToolMode::ask), u"Ask every time"_s);
        QCOMPARE(label(McpToolMode::runWithoutAsking), u"Run without asking"_s);
        QCOMPARE(label(McpToolMode::unknown), u"Ask every time"_s);
    }

    // A request never carries "unknown": the service knows no such mode, and such a tool already asks.
    void toolRequestModes_data()
    {
        QTest::addColumn<McpToolMode>("mode");
        QTest::addColumn<QString>("sent");
        QTest::newRow("ask") << McpToolMode::ask << u"ask"_s;
        QTest::newRow("run without asking") << McpToolMode::runWithoutAsking << u"run_without_asking"_s;
        QTest::newRow("unknown goes out as ask") << McpToolMode::unknown << u"ask"_s;
    }

    void toolRequestModes()
    {
        QFETCH(McpToolMode, mode);
        QFETCH(QString, sent);
        const McpGrantToolRequest request{u"list_issues"_s, mode};
        QCOMPARE(encode(request), QJsonValue(QJsonObject{{u"mode"_s, sent}, {u"name"_s, u"list_issues"_s}}));
        // The same holds inside the body of a save, which is a list of requests.
        QCOMPARE(encode(QList<McpGrantToolRequest>{request}).toArray().at(0).toObject().value(u"mode"_s),
                 QJsonValue(sent));
    }

    void toolRequestDecodingKeepsUnknown()
    {
        const auto request = decode<McpGrantToolRequest>(json(R"({"name":"sync","mode":"auto"})"));
        QCOMPARE(request.mode, McpToolMode::unknown);
        QCOMPARE(decode<McpGrantToolRequest>(json(R"({"name":"sync","mode":"unknown"})")).mode, McpToolMode::unknown);
        // A granted tool as the service reported it is stored unchanged; only what is sent is mended.
        QCOMPARE(encode(KovMcpGrantTool{u"sync"_s, McpToolMode::unknown, false}).toObject().value(u"mode"_s),
                 QJsonValue(u"unknown"_s));
        QCOMPARE(roundTrip<McpGrantToolRequest>(R"({"name":"list_issues","mode":"run_without_asking"})").mode,
                 McpToolMode::runWithoutAsking);
    }
};

} // namespace tst_mcprecords

KOVS_TEST_GUILESS_MAIN(tst_mcprecords::TestMcpRecords);
#include "tst_mcprecords.moc"
