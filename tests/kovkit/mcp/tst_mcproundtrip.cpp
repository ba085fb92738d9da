#include "asynctest.h"
#include "connections/approvalsmodel.h"
#include "core/coding.h"
#include "loopbackpeer.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcppresentation.h"
#include "networking/apiclient.h"
#include "networking/httptransport.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace kov::tst_mcproundtrip {

using namespace Qt::StringLiterals;
using kov::test::LoopbackPeer;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

const QDateTime created(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

McpTool tool(const QString &name, bool readOnly)
{
    McpTool t;
    t.name = name;
    t.schemaHash = u"h-"_s + name;
    t.annotations.readOnlyHint = readOnly;
    return t;
}

QJsonObject bodyOf(const LoopbackPeer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// A directory server connected with an API key through the real client and a loopback service, then three
// of its tools given to a Kov with two modes, and a call of one of them from a reply approved.
class TestMcpRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { test::drainEventLoop(); }

    void connectWithAKeyThenGrantThreeTools()
    {
        DirectoryServer server;
        server.id = u"acme"_s;
        server.displayName = u"Acme"_s;
        server.description = u"Acme's tools."_s;
        server.url = u"https://mcp.acme.example/mcp"_s;
        server.authType = McpAuthType::apiKey;
        McpDirectory directory{{server}, true};

        McpConnection waiting;
        waiting.id = u"mcp_1"_s;
        waiting.displayName = u"Acme"_s;
        waiting.url = server.url;
        waiting.directoryId = server.id;
        waiting.authType = McpAuthType::apiKey;
        waiting.status = McpConnectionStatus::needsAuth;
        waiting.createdAt = created;
        waiting.updatedAt = created;
        McpConnection connected = waiting;
        connected.status = McpConnectionStatus::connected;
        connected.toolCount = 3;
        connected.updatedAt = created.addSecs(5);
        connected.tools = QList{tool(u"search"_s, true), tool(u"create_page"_s, false), tool(u"archive"_s, false)};
        (*connected.tools)[2].title = u"Archive page"_s;
        (*connected.tools)[2].annotations.destructiveHint = true;

        // The call a reply raises: archive a page, which asks first.
        Approval raised;
        raised.id = u"apr_1"_s;
        raised.actionId = u"act_1"_s;
        raised.runId = u"run_1"_s;
        raised.kovId = u"kov_1"_s;
        raised.conversationId = u"cnv_1"_s;
        raised.connectionId = u"mcp_1"_s;
        raised.tool = u"acme__archive"_s;
        raised.target = u"Acme"_s;
        raised.inputs = {{u"page"_s, JSONValue::string(u"Roadmap"_s)},
                         {u"reason"_s, JSONValue::string(u"Replaced by the new plan"_s)}};
        raised.inputsDigest = u"sha256:01"_s;
        raised.version = 1;
        raised.status = ApprovalStatus::pending;
        raised.expiresAt = created.addYears(10); // the model reads the real clock
        Approval approved = raised;
        approved.status = ApprovalStatus::approved;
        approved.decidedAt = created.addSecs(30);

        KovMcpGrant saved;
        saved.kovId = u"kov_1"_s;
        saved.connectionId = u"mcp_1"_s;
        saved.tools = {{u"archive"_s, McpToolMode::ask, false},
                       {u"create_page"_s, McpToolMode::ask, false},
                       {u"search"_s, McpToolMode::runWithoutAsking, false}};
        saved.updatedAt = created.addSecs(10);

        bool keyTaken = false; // the list shows the server once it is connected
        LoopbackPeer peer;
        peer.setRouter([&](const LoopbackPeer::Request &request) -> std::optional<Answer> {
            const QByteArray path = request.path;
            if (request.method == "GET" && path.endsWith("/mcp/directory"))
                return Answer::json(200, Coding::encodeBytes(directory));
            if (request.method == "GET" && path.endsWith("/mcp/connections"))
                return Answer::json(200, Coding::encodeBytes(McpConnectionsResponse{
                                             keyTaken ? QList{connected} : QList<McpConnection>()}));
            if (request.method == "GET" && path.endsWith("/kovs/kov_1/mcp"))
                return Answer::json(200, Coding::encodeBytes(KovMcpGrantsResponse{}));
            if (request.method == "GET" && path.endsWith("/mcp/connections/mcp_1"))
                return Answer::json(200, Coding::encodeBytes(connected));
            if (request.method == "POST" && path.endsWith("/mcp/connections"))
                return Answer::json(201, Coding::encodeBytes(waiting));
            if (request.method == "PUT" && path.endsWith("/mcp/connections/mcp_1/api-key")) {
                keyTaken = true;
                return Answer::json(200, Coding::encodeBytes(connected));
            }
            if (request.method == "PUT" && path.endsWith("/kovs/kov_1/mcp/mcp_1"))
                return Answer::json(200, Coding::encodeBytes(saved));
            if (request.method == "GET" && path.endsWith("/approvals"))
                return Answer::json(200, Coding::encodeBytes(ApprovalsResponse{{raised}}));
            if (request.method == "POST" && path.endsWith("/approvals/apr_1/decision"))
                return Answer::json(200, Coding::encodeBytes(approved));
            return std::nullopt;
        });

        QNetworkAccessManager manager;
        const auto client =
            std::make_shared<APIClient>(peer.url(), std::make_shared<NetworkTransport>(&manager),
                                        []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; });

        // Added from the directory: the service asks for a key, which goes to that connection only.
        McpConnectionsModel servers({}, McpConnectionsModel::Services{client, nullptr, u"kovapp"_s});
        test::runTask(servers.awaitLoad());
        QVERIFY2(servers.errorMessage().isEmpty(), qPrintable(servers.errorMessage()));
        QVERIFY(test::runTask(servers.awaitConnect(u"acme"_s)));
        QCOMPARE(servers.apiKeyServerName(), u"Acme"_s);
        QVERIFY(test::runTask(servers.awaitSubmitApiKey(u"X-API-Key"_s, u"sk-123"_s)));
        QVERIFY(!servers.hasApiKeyRequest());
        QCOMPARE(servers.notice(), u"Connected Acme. 3 tools found."_s);
        QCOMPARE(servers.justConnected()->id, u"mcp_1"_s);

        const auto routed = peer.routedRequests();
        const auto create = std::find_if(routed.cbegin(), routed.cend(), [](const LoopbackPeer::Request &r) {
            return r.method == "POST" && r.path.endsWith("/mcp/connections");
        });
        QVERIFY(create != routed.cend());
        QCOMPARE(bodyOf(*create).value(u"directoryId"_s).toString(), u"acme"_s);
        QVERIFY(!bodyOf(*create).value(u"operationId"_s).toString().isEmpty());
        const auto key = std::find_if(routed.cbegin(), routed.cend(),
                                      [](const LoopbackPeer::Request &r) { return r.path.endsWith("/api-key"); });
        QVERIFY(key != routed.cend());
        QCOMPARE(bodyOf(*key).value(u"headerName"_s).toString(), u"X-API-Key"_s);

        // A Kov gets three of its tools: search runs without asking (it only reads), the others ask.
        KovMcpGrantsModel grants({}, KovMcpGrantsModel::Services{client}, u"kov_1"_s);
        test::runTask(grants.awaitLoad());
        QVERIFY2(grants.loadError().isEmpty(), qPrintable(grants.loadError()));
        QCOMPARE(grants.rows(u"mcp_1"_s).size(), 3);
        grants.setEnabled(u"mcp_1"_s, true);
        for (const QString &name : {u"search"_s, u"create_page"_s, u"archive"_s})
            QVERIFY(grants.toggleTool(u"mcp_1"_s, name));
        QCOMPARE(grants.counterText(), u"3 of 40 tools chosen"_s);
        QVERIFY(grants.canSave(u"mcp_1"_s));
        QVERIFY(test::runTask(grants.awaitSave(u"mcp_1"_s)));
        QVERIFY(!grants.hasChanges(u"mcp_1"_s));

        const auto put =
            std::find_if(peer.routedRequests().cbegin(), peer.routedRequests().cend(),
                         [](const LoopbackPeer::Request &r) { return r.path.endsWith("/kovs/kov_1/mcp/mcp_1"); });
        QVERIFY(put != peer.routedRequests().cend());
        const QJsonArray sent = bodyOf(*put).value(u"tools"_s).toArray();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).toObject().value(u"name"_s).toString(), u"archive"_s);
        QCOMPARE(sent.at(0).toObject().value(u"mode"_s).toString(), u"ask"_s);
        QCOMPARE(sent.at(2).toObject().value(u"name"_s).toString(), u"search"_s);
        QCOMPARE(sent.at(2).toObject().value(u"mode"_s).toString(), u"run_without_asking"_s);
        // A reply's call of a granted tool waits for approval: the newly seen MCP approval brings its server's
        // tools, and the card shows the tool's own name and warning with the arguments exactly as sent.
        ApprovalsModel approvals({}, ApprovalsModel::Services{client, false});
        QSignalSpy seen(&approvals, &ApprovalsModel::mcpApprovalSeen);
        test::runTask(approvals.awaitLoad());
        QCOMPARE(seen.size(), 1);
        test::runTask(servers.awaitTools(seen.first().first().value<Approval>().connectionId));
        const std::optional<Approval> held = approvals.approval(u"apr_1"_s);
        QVERIFY(held);
        const McpApprovalPresentation card =
            McpApprovalPresentation::make(*held, servers.tool(held->connectionId, held->tool));
        QCOMPARE(card.serverName, u"Acme"_s);
        QCOMPARE(card.toolLabel, u"Archive page"_s);
        QVERIFY(card.isDestructive);
        QVERIFY(card.canEdit);
        QCOMPARE(card.arguments.size(), 2);
        QCOMPARE(card.arguments.at(0).key, u"page"_s);
        QCOMPARE(card.arguments.at(0).text, u"Roadmap"_s);
        QCOMPARE(card.arguments.at(1).text, u"Replaced by the new plan"_s);

        // Approved: the decision goes for the version shown.
        test::runTask(approvals.awaitDecide(u"apr_1"_s, ApprovalDecision::approve));
        QCOMPARE(approvals.approval(u"apr_1"_s)->status, ApprovalStatus::approved);
        const auto decision =
            std::find_if(peer.routedRequests().cbegin(), peer.routedRequests().cend(),
                         [](const LoopbackPeer::Request &r) { return r.path.endsWith("/approvals/apr_1/decision"); });
        QVERIFY(decision != peer.routedRequests().cend());
        QCOMPARE(bodyOf(*decision).value(u"decision"_s).toString(), u"approve"_s);
        QCOMPARE(bodyOf(*decision).value(u"expectedVersion"_s).toInt(), 1);

        // The key never travels beyond its own request.
        for (const LoopbackPeer::Request &request : peer.routedRequests())
            if (!request.path.endsWith("/api-key"))
                QVERIFY(!request.body.contains("sk-123"));
    }
};

} // namespace kov::tst_mcproundtrip

KOVS_TEST_GUILESS_MAIN(kov::tst_mcproundtrip::TestMcpRoundTrip);
#include "tst_mcproundtrip.moc"
