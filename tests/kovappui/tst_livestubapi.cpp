#include "asynctest.h"
#include "delegation/tasktreemodel.h"
#include "live/liveservices.h"
#include "live/livestubapi.h"
#include "networking/apierror.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace kov::fixtures::tst_livestubapi {

using namespace Qt::StringLiterals;
using test::errorOf;
using test::runTask;

namespace {

const QDateTime sceneNow(QDate(2031, 5, 6), QTime(9, 30), Qt::UTC);

// Each ends in an APIError or none; the text names what it got.
using Failing = std::function<std::optional<APIError>(KovAPI &)>;

template <class T>
std::optional<APIError> failure(QCoro::Task<T> task)
{
    return errorOf<APIError>(std::move(task));
}

} // namespace

// The live scenes' service: what it answers in which scene, what it refuses, and that it never changes.
class TestLiveStubAPI : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kovsAndFallbacks_data();
    void kovsAndFallbacks();
    void runsFollowTheScene_data();
    void runsFollowTheScene();
    void snapshotsFollowTheScene_data();
    void snapshotsFollowTheScene();
    void sceneDependentAnswers();
    void mcpAnswers();
    void changesFailUnsent_data();
    void changesFailUnsent();
    void signInFailures();
    void failingMcpStubRefusesEverything();
    void cleanupTestCase() { test::drainEventLoop(); }
};

void TestLiveStubAPI::kovsAndFallbacks_data()
{
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<bool>("includeArchived");
    QTest::addColumn<int>("count");
    QTest::newRow("main") << LiveScene::mainFinished << false << 5;
    QTest::newRow("main, with archived") << LiveScene::mainFinished << true << 5;
    QTest::newRow("empty sidebar") << LiveScene::sidebarEmpty << false << 0;
    QTest::newRow("empty sidebar, with archived") << LiveScene::sidebarEmpty << true << 0;
    QTest::newRow("group") << LiveScene::groupRound << true << 5;
}

void TestLiveStubAPI::kovsAndFallbacks()
{
    QFETCH(LiveScene, scene);
    QFETCH(bool, includeArchived);
    QFETCH(int, count);
    LiveServices services(scene, sceneNow);
    KovAPI &api = services.api();
    QCOMPARE(runTask(api.listKovs(includeArchived)).size(), count);
    // An unknown id answers the first Kov rather than failing; a known one answers itself.
    QCOMPARE(runTask(api.kov(u"k9"_s)).name, u"Research Assistant"_s);
    QCOMPARE(runTask(api.kov(u"k4"_s)).name, u"Support Triage"_s);
    // Saving without a model choice answers the first Kov unchanged, whatever was sent.
    const Kov saved = runTask(api.updateKov(u"k3"_s, u"Renamed"_s, u"New"_s, std::nullopt));
    QCOMPARE(saved, runTask(api.kov(u"k1"_s)));
    QCOMPARE(runTask(api.createKov(u"op"_s, u"New"_s, u"Do"_s)).id, u"k1"_s);
}

void TestLiveStubAPI::runsFollowTheScene_data()
{
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<RunStatus>("runTwo");
    QTest::newRow("approval") << LiveScene::approval << RunStatus::awaitingApproval;
    QTest::newRow("MCP approval") << LiveScene::mcpApproval << RunStatus::awaitingApproval;
    QTest::newRow("running") << LiveScene::conversationRunning << RunStatus::running;
    QTest::newRow("main") << LiveScene::mainFinished << RunStatus::running;
}

void TestLiveStubAPI::runsFollowTheScene()
{
    QFETCH(LiveScene, scene);
    QFETCH(RunStatus, runTwo);
    LiveServices services(scene, sceneNow);
    KovAPI &api = services.api();
    QCOMPARE(runTask(api.run(u"r2"_s)).status, runTwo);
    QCOMPARE(runTask(api.run(u"r1"_s)).id, u"r1"_s);
    QCOMPARE(runTask(api.run(QString())).id, u"r1"_s);
    QCOMPARE(runTask(api.run(u"gr5"_s)).conversationId, u"gcv_g1"_s);
    // Stopping any run answers the finished first one.
    QCOMPARE(runTask(api.cancelRun(u"r2"_s)).status, RunStatus::completed);
}

void TestLiveStubAPI::snapshotsFollowTheScene_data()
{
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QString>("kovId");
    QTest::addColumn<qint64>("lastSequence");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("activeRun");

    using L = LiveScene;
    QTest::newRow("finished") << L::mainFinished << u"conv_k1"_s << u"k1"_s << 2LL << 2 << false;
    QTest::newRow("finished, beside a panel") << L::kovDelegation << u"conv_k1"_s << u"k1"_s << 2LL << 2 << false;
    QTest::newRow("running") << L::conversationRunning << u"conv_k1"_s << u"k1"_s << 4LL << 4 << true;
    QTest::newRow("approval") << L::approval << u"conv_k1"_s << u"k1"_s << 4LL << 4 << true;
    QTest::newRow("suggestion") << L::suggestionConnected << u"conv_k1"_s << u"k1"_s << 2LL << 2 << false;
    QTest::newRow("welcome: empty") << L::welcomeGeneric << u"conv_k1"_s << u"k1"_s << 0LL << 0 << false;
    QTest::newRow("another Kov: empty") << L::mainFinished << u"conv_k3"_s << u"k3"_s << 0LL << 0 << false;
    QTest::newRow("group round") << L::groupRound << u"gcv_g1"_s << u"g1"_s << 5LL << 5 << true;
    QTest::newRow("group asks") << L::groupAsk << u"gcv_g1"_s << u"g1"_s << 5LL << 5 << false;
    QTest::newRow("group done") << L::groupDone << u"gcv_g1"_s << u"g1"_s << 8LL << 8 << false;
    QTest::newRow("other group: empty") << L::groupDone << u"gcv_g2"_s << u"g2"_s << 0LL << 0 << false;
    QTest::newRow("group outside group scenes") << L::mainFinished << u"gcv_g1"_s << u"g1"_s << 0LL << 0 << false;
}

void TestLiveStubAPI::snapshotsFollowTheScene()
{
    QFETCH(LiveScene, scene);
    QFETCH(QString, conversation);
    QFETCH(QString, kovId);
    QFETCH(qint64, lastSequence);
    QFETCH(int, messages);
    QFETCH(bool, activeRun);

    LiveServices services(scene, sceneNow);
    const Snapshot snapshot = runTask(services.api().snapshot(conversation));
    QCOMPARE(snapshot.conversation.id, conversation);
    QCOMPARE(snapshot.conversation.kovId, kovId);
    QCOMPARE(snapshot.lastSequence, lastSequence);
    QCOMPARE(snapshot.recentMessages.size(), messages);
    QCOMPARE(snapshot.activeRun.has_value(), activeRun);
    QVERIFY(snapshot.queued.isEmpty());
    QVERIFY(snapshot.pendingSteers.isEmpty());
    // Asked twice, the same answer: the stub keeps nothing.
    QCOMPARE(runTask(services.api().snapshot(conversation)), snapshot);
    QCOMPARE(runTask(services.api().messages(conversation, std::nullopt, 50)).messages.size(), 0);
}

void TestLiveStubAPI::sceneDependentAnswers()
{
    LiveServices main(LiveScene::mainFinished, sceneNow);
    LiveServices apps(LiveScene::mcpConnectedApps, sceneNow);
    LiveServices groups(LiveScene::groupsSidebar, sceneNow);
    LiveServices mcpApproval(LiveScene::mcpApproval, sceneNow);

    QCOMPARE(runTask(main.api().connectionAccess(u"k1"_s)).mode, ConnectionAccessMode::all);
    QCOMPARE(runTask(apps.api().connectionAccess(u"k1"_s)).mode, ConnectionAccessMode::selected);
    QCOMPARE(runTask(main.api().groups(true)).size(), 0);
    QCOMPARE(runTask(groups.api().groups(false)).size(), 2);
    QCOMPARE(runTask(main.api().group(u"g2"_s)).name, u"Trip team"_s);
    QCOMPARE(runTask(main.api().group(u"nope"_s)).id, u"g1"_s);

    const QList<Approval> pending = runTask(main.api().pendingApprovals());
    QCOMPARE(pending.size(), 5);
    QCOMPARE(pending.at(0).id, u"ap1"_s);
    QCOMPARE(runTask(mcpApproval.api().pendingApprovals()).size(), 1);
    QCOMPARE(runTask(mcpApproval.api().pendingApprovals()).at(0).id, u"ap_mcp"_s);
    // The MCP approval is found by id in every scene, though only one lists it.
    QCOMPARE(runTask(main.api().approval(u"ap_mcp"_s)).tool, u"notion__create_page"_s);
    QCOMPARE(runTask(main.api().approval(u"ap4"_s)).id, u"ap1"_s);

    QCOMPARE(runTask(main.api().routines(u"k1"_s)).size(), 2);
    QCOMPARE(runTask(main.api().routines(u"k2"_s)).size(), 0);
    QCOMPARE(runTask(main.api().routine(u"rt2"_s)).id, u"rt1"_s);
    QCOMPARE(runTask(main.api().occurrences(u"rt2"_s, u"oc3"_s)).occurrences.size(), 5);
    QCOMPARE(runTask(main.api().kovSkills(u"k5"_s)).size(), 2);
    QCOMPARE(runTask(main.api().kovSkills(u"k1"_s)).size(), 0);
    // The sample tree stands for the run asked, so that a panel of that run shows it.
    const TaskTree tree = runTask(main.api().taskTree(u"r9"_s));
    QCOMPARE(tree.rootRunId, u"r9"_s);
    QCOMPARE(tree.tasks.size(), 3);
    for (const Delegation &task : tree.tasks)
        QCOMPARE(task.rootRunId, u"r9"_s);
    QCOMPARE(TaskTreeBuilder::build(tree.rootRunId, tree.tasks).size(), 2); // two at the top, one below
    QCOMPARE(runTask(main.api().repositories(u"any"_s)).at(0).fullName, u"acme/app"_s);
    QCOMPARE(runTask(main.api().usage(UsagePeriodChoice::previous)),
             runTask(main.api().usage(UsagePeriodChoice::current)));
}

void TestLiveStubAPI::mcpAnswers()
{
    LiveServices main(LiveScene::mcpConnections, sceneNow);
    LiveServices quickAdd(LiveScene::mcpQuickAdd, sceneNow);

    const QList<McpConnection> listed = runTask(main.api().mcpConnections());
    QCOMPARE(listed.size(), 3);
    for (const McpConnection &connection : listed)
        QCOMPARE(connection.tools, std::nullopt);
    QCOMPARE(runTask(quickAdd.api().mcpConnections()).size(), 1);
    // One connection asked for comes with its tools; an unknown one fails.
    QCOMPARE(runTask(main.api().mcpConnection(u"mcp_notion"_s)).tools->size(), 5);
    QVERIFY(failure(main.api().mcpConnection(u"mcp_nope"_s)).has_value());
    QCOMPARE(runTask(main.api().kovMcpGrants(u"k1"_s)).size(), 1);
    QCOMPARE(runTask(main.api().kovMcpGrants(u"k2"_s)).size(), 0);
    QCOMPARE(runTask(main.api().mcpDirectory()).servers.size(), 11);
}

void TestLiveStubAPI::changesFailUnsent_data()
{
    QTest::addColumn<Failing>("call");
    const auto row = [](const char *name, Failing call) { QTest::newRow(name) << call; };
    row("send", [](KovAPI &api) { return failure(api.submit(u"conv_k1"_s, u"op"_s, u"Hi"_s, {}, {}, {})); });
    row("send with a skill", [](KovAPI &api) {
        return failure(api.submit(u"conv_k5"_s, u"op"_s, u"Hi"_s, {}, {}, SkillInvocation{u"s1"_s, 1, {}}));
    });
    row("steer", [](KovAPI &api) { return failure(api.steer(u"r2"_s, u"op"_s, u"Stop"_s)); });
    row("new model", [](KovAPI &api) {
        return failure(api.updateKov(u"k1"_s, std::nullopt, std::nullopt, KovModelChoice::pinned(u"m-large"_s)));
    });
    row("decide", [](KovAPI &api) { return failure(api.decide(u"ap1"_s, 1, ApprovalDecision::approve, u"op"_s)); });
    row("files", [](KovAPI &api) { return failure(api.listFiles(std::nullopt)); });
    row("activity", [](KovAPI &api) { return failure(api.activity(std::nullopt)); });
    row("delegation change",
        [](KovAPI &api) { return failure(api.setDelegationSettings(u"k1"_s, false, RecipientMode::selected, {})); });
    row("memory", [](KovAPI &api) { return failure(api.kovMemory(u"k1"_s)); });
    row("new group", [](KovAPI &api) {
        return failure(api.createGroup(u"op"_s, u"G"_s, {u"k1"_s, u"k2"_s}, u"k1"_s));
    });
    row("run usage", [](KovAPI &api) { return failure(api.runUsage(u"r1"_s)); });
    row("email start",
        [](KovAPI &api) { return failure(api.emailStart(u"a@b.c"_s, u"x"_s, EmailFlowPurpose::signIn)); });
}

void TestLiveStubAPI::changesFailUnsent()
{
    QFETCH(Failing, call);
    LiveServices services(LiveScene::mainFinished, sceneNow);
    const std::optional<APIError> error = call(services.api());
    QVERIFY(error.has_value());
    QCOMPARE(error->kind(), APIError::Kind::invalidResponse);
}

void TestLiveStubAPI::signInFailures()
{
    LiveServices main(LiveScene::mainFinished, sceneNow);
    LiveServices expired(LiveScene::signInExpiredEmail, sceneNow);
    LiveServices offline(LiveScene::signInConfigFailed, sceneNow);

    QCOMPARE(runTask(main.api().me()).user.id, u"u1"_s);
    const std::optional<APIError> expiry = failure(expired.api().me());
    QVERIFY(expiry.has_value());
    QVERIFY(expiry->isSessionExpiry());
    QCOMPARE(expiry->messageText(), u"Session expired"_s);

    QCOMPARE(runTask(main.api().authConfig()).methods.size(), 4);
    QCOMPARE(runTask(expired.api().authConfig()).google->redirectUri, u"kovapp://google-oauth"_s);
    const std::optional<APIError> configError = failure(offline.api().authConfig());
    QVERIFY(configError && configError->isNetwork());
    QCOMPARE(configError->description(), u"offline"_s);

    const std::optional<APIError> wrongCode =
        failure(main.api().emailComplete(u"flow_1"_s, u"v"_s, std::nullopt, u"482913"_s));
    QVERIFY(wrongCode && !wrongCode->isSessionExpiry());
    QCOMPARE(wrongCode->reason(), u"wrong_code"_s);
    QCOMPARE(wrongCode->status(), 401);
    const std::optional<APIError> invite = failure(main.api().redeemInvite(u"KOVS-AAAA-BBBB-CCCC-DDDD-EEEE"_s));
    QVERIFY(invite.has_value());
    QCOMPARE(invite->reason(), u"invalid_code"_s);
    QCOMPARE(invite->messageText(), u"Unauthorized"_s);
}

void TestLiveStubAPI::failingMcpStubRefusesEverything()
{
    StubMcpAPI stub;
    McpAPI &api = stub;
    const QList<std::optional<APIError>> errors{
        failure(api.mcpDirectory()),
        failure(api.mcpConnections()),
        failure(api.mcpConnection(u"mcp_notion"_s)),
        failure(api.createMcpConnection(u"op"_s, u"notion"_s, std::nullopt, std::nullopt)),
        failure(api.startMcpAuth(u"mcp_notion"_s, u"kovapp"_s)),
        failure(api.completeMcpAuth(u"mcp_notion"_s, u"c"_s, u"s"_s)),
        failure(api.setMcpApiKey(u"mcp_linear"_s, u"Authorization"_s, u"v"_s)),
        failure(api.refreshMcpConnection(u"mcp_notion"_s)),
        failure(api.reviewMcpConnection(u"mcp_notion"_s)),
        failure(api.deleteMcpConnection(u"mcp_notion"_s)),
        failure(api.kovMcpGrants(u"k1"_s)),
        failure(api.setKovMcpGrant(u"k1"_s, u"mcp_notion"_s, {})),
        failure(api.removeKovMcpGrant(u"k1"_s, u"mcp_notion"_s)),
    };
    for (const std::optional<APIError> &error : errors) {
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::invalidResponse);
    }
}

} // namespace kov::fixtures::tst_livestubapi

KOVS_TEST_MAIN(kov::fixtures::tst_livestubapi::TestLiveStubAPI);

#include "tst_livestubapi.moc"
