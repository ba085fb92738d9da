#include "asynctest.h"
#include "endpointharness.h"
#include "fakemcpapi.h"
#include "fixtures.h"
#include "networking/apierror.h"
#include "networking/endpoints/mcpendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

namespace tst_mcpendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;
using kov::test::RecordingTransport;

class TestMcpEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void endpoints_data()
    {
        QTest::addColumn<EndpointHarness::Call>("call");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<bool>("retried");

        const QByteArray connection = kov::test::fixtureBytes(u"records/mcp-connection-minimal.json"_s);
        const QByteArray grant = kov::test::fixtureBytes(u"records/mcp-grant-minimal.json"_s);

        QTest::newRow("mcpDirectory") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).mcpDirectory();
        }) << kov::test::fixtureBytes(u"records/mcp-directory-full.json"_s)
                                      << u"GET"_s << u"/v1/mcp/directory"_s << QByteArray() << true << true;
        QTest::newRow("createMcpConnection from the directory")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await McpEndpoints(p).createMcpConnection(u"op_1"_s, u"linear"_s, std::nullopt, std::nullopt);
               })
            << connection << u"POST"_s << u"/v1/mcp/connections"_s
            << QByteArray(R"({"directoryId":"linear","operationId":"op_1"})") << true << true;
        QTest::newRow("createMcpConnection by address")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await McpEndpoints(p).createMcpConnection(u"op_1"_s, std::nullopt,
                                                                u"https://mcp.example.com/sse"_s, std::nullopt);
               })
            << connection << u"POST"_s << u"/v1/mcp/connections"_s
            << QByteArray("{\"operationId\":\"op_1\",\"url\":\"https://mcp.example.com/sse\"}") << true << true;
        QTest::newRow("createMcpConnection, all given")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await McpEndpoints(p).createMcpConnection(u"op_1"_s, u"linear"_s, u"https://mcp.example.com"_s,
                                                                u"Linear"_s);
               })
            << connection << u"POST"_s << u"/v1/mcp/connections"_s
            << QByteArray("{\"directoryId\":\"linear\",\"displayName\":\"Linear\",\"operationId\":\"op_1\","
                          "\"url\":\"https://mcp.example.com\"}")
            << true << true;
        QTest::newRow("startMcpAuth") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).startMcpAuth(u"mcp_01"_s, u"kovapp"_s);
        }) << kov::test::fixtureBytes(u"records/github-connection-start.json"_s)
                                      << u"POST"_s << u"/v1/mcp/connections/mcp_01/auth/start"_s
                                      << QByteArray(R"({"returnScheme":"kovapp"})") << true << false;
        QTest::newRow("completeMcpAuth") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).completeMcpAuth(u"mcp_01"_s, u"c0de"_s, u"s_1"_s);
        }) << connection << u"POST"_s << u"/v1/mcp/connections/mcp_01/auth/complete"_s
                                         << QByteArray(R"({"code":"c0de","state":"s_1"})") << true << false;
        QTest::newRow("setMcpApiKey") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).setMcpApiKey(u"mcp_01"_s, u"X-Api-Key"_s, u"secret value"_s);
        }) << connection << u"PUT"_s << u"/v1/mcp/connections/mcp_01/api-key"_s
                                      << QByteArray(R"({"headerName":"X-Api-Key","value":"secret value"})") << true
                                      << true;
        QTest::newRow("mcpConnections") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).mcpConnections();
        }) << kov::test::fixtureBytes(u"records/mcp-connections-full.json"_s)
                                        << u"GET"_s << u"/v1/mcp/connections"_s << QByteArray() << true << true;
        QTest::newRow("mcpConnection") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).mcpConnection(u"mcp/01"_s);
        }) << connection << u"GET"_s << u"/v1/mcp/connections/mcp%2F01"_s
                                       << QByteArray() << true << true;
        QTest::newRow("refreshMcpConnection") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).refreshMcpConnection(u"mcp_01"_s);
        }) << connection << u"POST"_s << u"/v1/mcp/connections/mcp_01/refresh"_s
                                              << QByteArray() << true << true;
        QTest::newRow("reviewMcpConnection") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).reviewMcpConnection(u"mcp_01"_s);
        }) << connection << u"POST"_s << u"/v1/mcp/connections/mcp_01/review"_s
                                             << QByteArray() << true << true;
        QTest::newRow("deleteMcpConnection") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).deleteMcpConnection(u"mcp_01"_s);
        }) << QByteArray() << u"DELETE"_s << u"/v1/mcp/connections/mcp_01"_s
                                             << QByteArray() << true << true;
        QTest::newRow("kovMcpGrants") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).kovMcpGrants(u"kov 1"_s);
        }) << kov::test::fixtureBytes(u"records/mcp-grants-full.json"_s)
                                      << u"GET"_s << u"/v1/kovs/kov%201/mcp"_s << QByteArray() << true << true;
        QTest::newRow("setKovMcpGrant")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await McpEndpoints(p).setKovMcpGrant(
                       u"kov_1"_s, u"mcp_01"_s,
                       QList<McpGrantToolRequest>()
                           << McpGrantToolRequest{u"list_issues"_s, McpToolMode::runWithoutAsking}
                           << McpGrantToolRequest{u"delete_issue"_s, McpToolMode::ask});
               })
            << grant << u"PUT"_s << u"/v1/kovs/kov_1/mcp/mcp_01"_s
            << QByteArray(
                   R"({"tools":[{"mode":"run_without_asking","name":"list_issues"},{"mode":"ask","name":"delete_issue"}]})")
            << true << true;
        QTest::newRow("setKovMcpGrant, no tools")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await McpEndpoints(p).setKovMcpGrant(u"kov_1"_s, u"mcp_01"_s, {});
               })
            << grant << u"PUT"_s << u"/v1/kovs/kov_1/mcp/mcp_01"_s << QByteArray(R"({"tools":[]})") << true << true;
        // "unknown" is no mode the service takes: such a tool is granted as the careful "ask".
        QTest::newRow("setKovMcpGrant, unknown mode")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await McpEndpoints(p).setKovMcpGrant(u"kov_1"_s, u"mcp_01"_s,
                                                           QList<McpGrantToolRequest>()
                                                               << McpGrantToolRequest{u"sync"_s, McpToolMode::unknown});
               })
            << grant << u"PUT"_s << u"/v1/kovs/kov_1/mcp/mcp_01"_s
            << QByteArray(R"({"tools":[{"mode":"ask","name":"sync"}]})") << true << true;
        QTest::newRow("removeKovMcpGrant") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await McpEndpoints(p).removeKovMcpGrant(u"kov_1"_s, u"mcp/01"_s);
        }) << QByteArray() << u"DELETE"_s << u"/v1/kovs/kov_1/mcp/mcp%2F01"_s
                                           << QByteArray() << true << true;
    }

    void endpoints()
    {
        QFETCH(EndpointHarness::Call, call);
        QFETCH(QByteArray, answer);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, authenticated);
        QFETCH(bool, retried);

        const auto outcome = EndpointHarness::run(call, answer);
        QCOMPARE(outcome.method(), method);
        QCOMPARE(outcome.path(), path);
        QCOMPARE(outcome.query(), QString()); // no operation of the family sends a query
        QCOMPARE(outcome.body(), body);
        QCOMPARE(outcome.request.body.has_value(), !body.isEmpty());
        QCOMPARE(outcome.authenticated(), authenticated);
        QCOMPARE(outcome.retried(), retried);
        QCOMPARE(outcome.succeeded, retried); // a call sent once ends with the 503
    }

    void listAnswersGiveTheirLists()
    {
        QList<McpConnection> connections;
        QList<KovMcpGrant> grants;
        const auto listed = EndpointHarness::run(
            [&connections](const RequestPipeline &p) -> QCoro::Task<> {
                connections = co_await McpEndpoints(p).mcpConnections();
            },
            kov::test::fixtureBytes(u"records/mcp-connections-full.json"_s));
        const auto granted = EndpointHarness::run(
            [&grants](const RequestPipeline &p) -> QCoro::Task<> {
                grants = co_await McpEndpoints(p).kovMcpGrants(u"kov_1"_s);
            },
            kov::test::fixtureBytes(u"records/mcp-grants-full.json"_s));
        QVERIFY(listed.succeeded);
        QVERIFY(granted.succeeded);
        const auto connectionsAnswer = decode<McpConnectionsResponse>(
            kov::test::json(kov::test::fixtureBytes(u"records/mcp-connections-full.json"_s)));
        QCOMPARE(connections, connectionsAnswer.connections);
        QCOMPARE(grants.size(), 2);
        QCOMPARE(grants.at(1).connectionId, u"mcp_02"_s);
    }

    // The two no-content calls are retried; any 2xx ends them unread, and a status outside 502-504 at once.
    void noContentAnswers_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("sends");
        QTest::addColumn<std::optional<int>>("failure");

        QTest::newRow("204") << QList<int>{204} << 1 << std::optional<int>();
        QTest::newRow("503 then 204") << QList<int>{503, 204} << 2 << std::optional<int>();
        QTest::newRow("503 on every attempt") << QList<int>{503, 503, 503, 204} << 3 << std::optional<int>(503);
        QTest::newRow("404") << QList<int>{404, 204} << 1 << std::optional<int>(404);
    }

    void noContentAnswers()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, sends);
        QFETCH(std::optional<int>, failure);

        for (const bool grant : {false, true}) {
            const auto transport = std::make_shared<RecordingTransport>();
            for (const int status : statuses)
                transport->answer(status, status == 204 ? QByteArray() : QByteArray("not JSON"));
            const RequestPipeline pipeline(
                EndpointHarness::baseURL(), transport,
                []() -> QCoro::Task<std::optional<QString>> { co_return u"tok"_s; }, 3,
                [](int, CancelToken) -> QCoro::Task<> { co_return; });
            McpEndpoints endpoints(pipeline);
            const auto error = kov::test::errorOf<APIError>(grant ? endpoints.removeKovMcpGrant(u"kov_1"_s, u"mcp_01"_s)
                                                                  : endpoints.deleteMcpConnection(u"mcp_01"_s));
            QCOMPARE(transport->requests().size(), sends);
            QCOMPARE(error.has_value(), failure.has_value());
            if (error)
                QCOMPARE(error->status(), failure);
        }
    }

    void unimplementedFailsBeforeSending()
    {
        StubMcpAPI bare;
        const std::optional<APIError> invalid = APIError::invalidResponse();
        QCOMPARE(kov::test::errorOf<APIError>(bare.mcpDirectory()), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.createMcpConnection(u"o"_s, u"d"_s, std::nullopt, std::nullopt)),
                 invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.startMcpAuth(u"c"_s, u"s"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.completeMcpAuth(u"c"_s, u"c"_s, u"s"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.setMcpApiKey(u"c"_s, u"h"_s, u"v"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.mcpConnections()), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.mcpConnection(u"c"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.refreshMcpConnection(u"c"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.reviewMcpConnection(u"c"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.deleteMcpConnection(u"c"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.kovMcpGrants(u"k"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.setKovMcpGrant(u"k"_s, u"c"_s, {})), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.removeKovMcpGrant(u"k"_s, u"c"_s)), invalid);
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeMcpAPI fake;
        const auto grants =
            decode<KovMcpGrantsResponse>(kov::test::json(kov::test::fixtureBytes(u"records/mcp-grants-full.json"_s)));
        fake.answer(u"kovMcpGrants"_s, grants.grants);
        QCOMPARE(kov::test::runTask(fake.kovMcpGrants(u"kov_1"_s)).size(), 2);

        QVERIFY(
            kov::test::errorOf<APIError>(fake.createMcpConnection(u"op_1"_s, u"linear"_s, std::nullopt, std::nullopt))
                .has_value()); // nothing scripted
        const QJsonObject create = fake.callsOf(u"createMcpConnection"_s).first().arguments;
        QCOMPARE(create.value(u"directoryId"_s).toString(), u"linear"_s);
        QVERIFY(create.value(u"url"_s).isNull());

        kov::test::runTask(fake.removeKovMcpGrant(u"kov_1"_s, u"mcp_01"_s)); // no-content: succeeds unscripted
        QCOMPARE(fake.callCount(u"removeKovMcpGrant"_s), 1);
    }
};

} // namespace tst_mcpendpoints

KOVS_TEST_GUILESS_MAIN(tst_mcpendpoints::TestMcpEndpoints);
#include "tst_mcpendpoints.moc"
