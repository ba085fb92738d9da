#include "live/livesampledata.h"
#include "live/mcpsampledata.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace kov::fixtures::tst_livesampledata {

using namespace Qt::StringLiterals;

namespace {

const QDateTime sceneNow(QDate(2031, 5, 6), QTime(9, 30, 15, 250), Qt::UTC);

using DateOf = std::function<std::optional<QDateTime>(const LiveSampleData &)>;

const Message &messageOf(const Snapshot &snapshot, const QString &id)
{
    for (const Message &message : snapshot.recentMessages) {
        if (message.id == id)
            return message;
    }
    static const Message none;
    return none;
}

} // namespace

// The sample records of the live scenes and the MCP sample records: the invariants the scene pictures are
// made from.
class TestLiveSampleData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sceneNames_data();
    void sceneNames();
    void sceneCatalogue();
    void datesFollowTheReferenceInstant_data();
    void datesFollowTheReferenceInstant();
    void twoReadsAgree();
    void usageRowsAddUpToTheTotal_data();
    void usageRowsAddUpToTheTotal();
    void unreadCountsSitOnTheirRecords();
    void odditiesStayAsGiven();
    void textLengths_data();
    void textLengths();
    void sceneChoosesTheRunAndTheRound_data();
    void sceneChoosesTheRunAndTheRound();
    void directoryListsTheFeaturedServersFirst();
    void mcpToolsAndConnections();
    void mcpApprovalsKeepTheirInstant();
};

void TestLiveSampleData::sceneNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<LiveScene>>("scene");
    QTest::newRow("exact") << u"live-edit-kov"_s << std::optional(LiveScene::editKov);
    QTest::newRow("first") << u"live-main-window"_s << std::optional(LiveScene::mainFinished);
    QTest::newRow("other letter case") << u"Live-Edit-Kov"_s << std::optional<LiveScene>();
    QTest::newRow("empty") << QString() << std::optional<LiveScene>();
    QTest::newRow("a snapshot scene's name") << u"main-editor-edit"_s << std::optional<LiveScene>();
}

void TestLiveSampleData::sceneNames()
{
    QFETCH(QString, name);
    QFETCH(std::optional<LiveScene>, scene);
    QCOMPARE(LiveScenes::fromName(name), scene);
}

void TestLiveSampleData::sceneCatalogue()
{
    const QList<LiveScene> &all = LiveScenes::all();
    QCOMPARE(all.size(), 37);
    QCOMPARE(all.constFirst(), LiveScene::mainFinished);
    QCOMPARE(all.constLast(), LiveScene::settingsSignInMethods);
    for (LiveScene scene : all)
        QCOMPARE(LiveScenes::fromName(LiveScenes::name(scene)), std::optional(scene));
    QCOMPARE(LiveScenes::size(LiveScene::sidebarEmpty), QSize(900, 520));
    QCOMPARE(LiveScenes::launch(LiveScene::sidebarEmpty), std::nullopt);
    QCOMPARE(LiveScenes::size(LiveScene::routineDetail), QSize(1360, 1180));
    QCOMPARE(LiveScenes::size(LiveScene::settingsSignInMethods), QSize(1360, 1000));
    QCOMPARE(LiveScenes::size(LiveScene::signInInviteError), QSize(900, 700));
    // Signed out: the sign-in scenes, except the expired one, which starts with a session the service refuses.
    QVERIFY(!LiveScenes::hasStoredSession(LiveScene::signIn));
    QVERIFY(!LiveScenes::hasStoredSession(LiveScene::signInSignedOutHint));
    QVERIFY(LiveScenes::hasStoredSession(LiveScene::signInExpiredEmail));
    QVERIFY(LiveScenes::hasStoredSession(LiveScene::settingsSignInMethods));
    // The typed payloads keep their forms: six digits, and an invite code as a person types it.
    QCOMPARE(LiveScenes::sampleCode().size(), 6);
    QVERIFY(LiveScenes::sampleCode().toInt() > 0);
    const QString invite = LiveScenes::sampleInvite();
    QCOMPARE(invite.size(), 29);
    QVERIFY(invite.startsWith(u"kovs-"_s));
    QCOMPARE(invite, invite.toLower());
    QCOMPARE(LiveScenes::launch(LiveScene::signInInviteError)->id, invite);
    QCOMPARE(InviteCode::canonical(invite).has_value(), true);
}

void TestLiveSampleData::datesFollowTheReferenceInstant_data()
{
    QTest::addColumn<DateOf>("dateOf");
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<qint64>("offset"); // seconds after `now`

    const auto row = [](const char *name, LiveScene scene, qint64 offset, DateOf dateOf) {
        QTest::newRow(name) << dateOf << scene << offset;
    };
    using L = LiveScene;
    row("Kov created", L::mainFinished, 0, [](const auto &d) { return d.kovs().at(3).createdAt; });
    row("account created", L::mainFinished, 0, [](const auto &d) { return d.account().user.createdAt; });
    row("apple method last used", L::mainFinished, -259'200,
        [](const auto &d) { return d.account().signInMethods.at(0).lastUsedAt; });
    row("google method created", L::mainFinished, -2'592'000,
        [](const auto &d) { return d.account().signInMethods.at(1).createdAt; });
    row("run1 started", L::mainFinished, -540, [](const auto &d) { return d.run1().startedAt; });
    row("run1 finished", L::mainFinished, -492, [](const auto &d) { return d.run1().finishedAt; });
    row("runTwo created", L::approval, -20, [](const auto &d) { return d.runTwo().createdAt; });
    row("question asked", L::mainFinished, -570, [](const auto &d) { return d.finishedMessages().at(0).createdAt; });
    row("running turn", L::conversationRunning, -480,
        [](const auto &d) { return messageOf(d.snapshot(u"conv_k1"_s), u"m4"_s).createdAt; });
    row("group goal", L::groupDone, -380,
        [](const auto &d) { return messageOf(d.groupSnapshot(u"gcv_g1"_s), u"gm1"_s).createdAt; });
    row("group closing note", L::groupPaused, -240,
        [](const auto &d) { return messageOf(d.groupSnapshot(u"gcv_g1"_s), u"gn8"_s).createdAt; });
    row("approval expiry", L::mainFinished, 72'000, [](const auto &d) { return d.approvalPending().expiresAt; });
    row("routine approval expiry", L::mainFinished, 72'000,
        [](const auto &d) { return d.pendingApprovals().at(3).expiresAt; });
    row("routine next run", L::routinesList, 172'800, [](const auto &d) { return d.routine().nextRunAt; });
    row("latest run scheduled", L::routineDetail, -600,
        [](const auto &d) { return d.occurrences().occurrences.at(0).scheduledAt; });
    row("oldest run scheduled", L::routineDetail, -2'419'200,
        [](const auto &d) { return d.occurrences().occurrences.at(4).scheduledAt; });
    row("GitHub connected", L::kovConnectionsAll, 0, [](const auto &d) { return d.gitHubConnection().createdAt; });
    row("budget resets", L::usage, 32'400, [](const auto &d) { return d.budget().resetsAt; });
    row("trip group changed", L::groupsSidebar, -3'600, [](const auto &d) { return d.tripGroup().updatedAt; });
}

// Every date of the sample is `now` or a fixed offset from it: a later `now` moves them all alike.
void TestLiveSampleData::datesFollowTheReferenceInstant()
{
    QFETCH(DateOf, dateOf);
    QFETCH(LiveScene, scene);
    QFETCH(qint64, offset);

    const std::optional<QDateTime> date = dateOf(LiveSampleData(scene, sceneNow));
    QVERIFY(date.has_value());
    QCOMPARE(*date, sceneNow.addSecs(offset));
    const QDateTime later = sceneNow.addMSecs(86'400'123);
    QCOMPARE(dateOf(LiveSampleData(scene, later)), later.addSecs(offset));
}

void TestLiveSampleData::twoReadsAgree()
{
    const LiveSampleData data(LiveScene::mcpApproval, sceneNow);
    QCOMPARE(data.snapshot(u"conv_k1"_s), data.snapshot(u"conv_k1"_s));
    QCOMPARE(data.pendingApprovals(), data.pendingApprovals());
    QCOMPARE(data.occurrences(), data.occurrences());
    QCOMPARE(data.launchGroup(), data.launchGroup());
    // The dates that do not follow `now`: the usage period as the service writes it, the epoch of records
    // made long ago, and the MCP sample's own instant on the grant.
    QCOMPARE(data.usage().period.start, QDateTime(QDate(2026, 10, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(data.usage().period.end, QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(data.routine().createdAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    QCOMPARE(data.taskTree().tasks.at(2).updatedAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    QCOMPARE(data.mcpGrant().updatedAt, McpMock::now());
}

void TestLiveSampleData::usageRowsAddUpToTheTotal_data()
{
    QTest::addColumn<QList<double>>("costs");
    const UsageSummary usage = LiveSampleData(LiveScene::usage, sceneNow).usage();
    QList<double> byModel, byKov, byFeature;
    for (const ModelUsage &row : usage.byModel)
        byModel.append(row.costUsd);
    for (const KovUsage &row : usage.byKov)
        byKov.append(row.costUsd);
    for (const FeatureUsage &row : usage.byFeature)
        byFeature.append(row.costUsd);
    QTest::newRow("by model") << byModel;
    QTest::newRow("by Kov") << byKov;
    QTest::newRow("by feature") << byFeature;
}

void TestLiveSampleData::usageRowsAddUpToTheTotal()
{
    QFETCH(QList<double>, costs);
    const UsageSummary usage = LiveSampleData(LiveScene::usage, sceneNow).usage();
    QCOMPARE(usage.costUsd, 0.0427);
    QVERIFY(costs.size() >= 2);
    double sum = 0;
    for (double cost : costs)
        sum += cost;
    QVERIFY2(qAbs(sum - usage.costUsd) < 1e-9, qPrintable(QString::number(sum, 'f', 6)));

    // The MCP part agrees with itself too.
    QVERIFY(usage.mcp.has_value());
    qint64 calls = 0, duration = 0;
    for (const McpUsageItem &item : usage.mcp->byConnection) {
        calls += item.calls;
        duration += item.durationMs;
    }
    QCOMPARE(calls, usage.mcp->calls);
    QCOMPARE(duration, usage.mcp->durationMs);
}

void TestLiveSampleData::unreadCountsSitOnTheirRecords()
{
    const LiveSampleData data(LiveScene::groupsSidebar, sceneNow);
    QHash<QString, qint64> unread;
    for (const Kov &kov : data.kovs()) {
        if (kov.unread)
            unread.insert(kov.id, kov.unread->count);
    }
    for (const KovGroup &group : {data.launchGroup(), data.tripGroup()}) {
        if (group.unread)
            unread.insert(group.id, group.unread->count);
    }
    const QHash<QString, qint64> expected{{u"k2"_s, 12}, {u"k4"_s, 3}, {u"g2"_s, 3}};
    QCOMPARE(unread, expected);
    // Only the count: no sequences with it.
    QCOMPARE(data.kovs().at(1).unread, KovUnread(12));
}

void TestLiveSampleData::odditiesStayAsGiven()
{
    const LiveSampleData data(LiveScene::taskTree, sceneNow);
    // The task tree is rooted at "r1"; its one failed task hangs under the child run of "t2".
    const TaskTree tree = data.taskTree();
    QCOMPARE(tree.rootRunId, u"r1"_s);
    QCOMPARE(tree.budget, (TaskTreeBudget{40'000, 18'400}));
    QList<QString> failed;
    for (const Delegation &task : tree.tasks) {
        if (task.status == DelegationStatusCase::failed)
            failed.append(task.id);
    }
    QCOMPARE(failed, QList<QString>{u"t3"_s});
    QCOMPARE(tree.tasks.at(2).parentRunId, tree.tasks.at(1).childRunId.value());
    QCOMPARE(tree.tasks.at(2).depth, 2);

    // The group approval comes with a one-letter body; routine approvals share one action.
    const QList<Approval> approvals = data.pendingApprovals();
    QCOMPARE(approvals.size(), 5);
    QCOMPARE(approvals.at(4).inputs.value(u"body"_s), JSONValue::string(u"x"_s));
    QCOMPARE(approvals.at(2).runId, u"rr_ap3"_s);
    QCOMPARE(approvals.at(2).conversationId, u"conv_routine_k2"_s);
    QCOMPARE(approvals.at(0).actionId, approvals.at(3).actionId);

    // The daily routine is paused with no next run; the weekly one runs on Fridays.
    const QList<Routine> routines = data.routines();
    QCOMPARE(routines.at(1).enabled, false);
    QCOMPARE(routines.at(1).nextRunAt, std::nullopt);
    QCOMPARE(routines.at(0).definition.schedule.days, QList<qint64>{5});

    // In the approval scene the waiting run is "r2", and the tool call of the last reply names "ap1".
    const LiveSampleData approval(LiveScene::approval, sceneNow);
    QCOMPARE(approval.approvalPending().runId, u"r2"_s);
    QCOMPARE(approval.runTwo().status, RunStatus::awaitingApproval);
    const Snapshot snapshot = approval.snapshot(u"conv_k1"_s);
    QCOMPARE(snapshot.recentMessages.constLast().toolCalls.constLast().approvalId, u"ap1"_s);
}

void TestLiveSampleData::textLengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    const auto content = [](LiveScene scene, const QString &conversation, const QString &id) {
        const LiveSampleData data(scene, sceneNow);
        return messageOf(data.snapshot(conversation), id).content;
    };
    using L = LiveScene;
    QTest::newRow("finished reply") << content(L::mainFinished, u"conv_k1"_s, u"m2"_s) << 228;
    QTest::newRow("issue approval reply") << content(L::approval, u"conv_k1"_s, u"m4"_s) << 84;
    QTest::newRow("MCP approval reply") << content(L::mcpApproval, u"conv_k1"_s, u"m4"_s) << 94;
    QTest::newRow("suggestion reply") << content(L::suggestionCard, u"conv_k1"_s, u"m2"_s) << 166;
    QTest::newRow("group goal") << content(L::groupDone, u"gcv_g1"_s, u"gm1"_s) << 100;
    QTest::newRow("contract finding") << content(L::groupDone, u"gcv_g1"_s, u"gm3"_s) << 169;
    QTest::newRow("reply in progress") << content(L::groupRound, u"gcv_g1"_s, u"gm5"_s) << 108;
    QTest::newRow("finished finding") << content(L::groupDone, u"gcv_g1"_s, u"gm5"_s) << 149;
    QTest::newRow("launch plan") << content(L::groupDone, u"gcv_g1"_s, u"gn8"_s) << 183;
    const MeResponse account = LiveSampleData(L::settingsSignInMethods, sceneNow).account();
    QTest::newRow("google label bytes") << account.signInMethods.at(1).label << 20;
    QTest::newRow("email label bytes") << account.signInMethods.at(2).label << 18;
}

void TestLiveSampleData::textLengths()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    const bool bytes = QByteArray(QTest::currentDataTag()).endsWith("bytes");
    QCOMPARE(bytes ? int(text.toUtf8().size()) : int(text.size()), length);
}

void TestLiveSampleData::sceneChoosesTheRunAndTheRound_data()
{
    QTest::addColumn<LiveScene>("scene");
    QTest::addColumn<RunStatus>("runTwo");
    QTest::addColumn<GroupStatus>("groupStatus");
    QTest::addColumn<GroupRoundState>("round");
    QTest::addColumn<qint64>("kovMessages");
    QTest::addColumn<qint64>("lastSequence");

    using L = LiveScene;
    using G = GroupStatus;
    using R = GroupRoundState;
    QTest::newRow("round") << L::groupRound << RunStatus::running << G::running << R::speaking << qint64(2) << 5LL;
    QTest::newRow("done") << L::groupDone << RunStatus::running << G::idle << R::done << qint64(3) << 8LL;
    QTest::newRow("settings") << L::groupSettings << RunStatus::running << G::idle << R::done << qint64(3) << 8LL;
    QTest::newRow("ask") << L::groupAsk << RunStatus::running << G::idle << R::waitingForOwner << qint64(2) << 5LL;
    QTest::newRow("paused") << L::groupPaused << RunStatus::running << G::paused << R::pausedLimit << qint64(40) << 8LL;
    QTest::newRow("MCP approval") << L::mcpApproval << RunStatus::awaitingApproval << G::running << R::speaking
                                  << qint64(2) << 0LL;
}

void TestLiveSampleData::sceneChoosesTheRunAndTheRound()
{
    QFETCH(LiveScene, scene);
    QFETCH(RunStatus, runTwo);
    QFETCH(GroupStatus, groupStatus);
    QFETCH(GroupRoundState, round);
    QFETCH(qint64, kovMessages);
    QFETCH(qint64, lastSequence);

    const LiveSampleData data(scene, sceneNow);
    QCOMPARE(data.runTwo().status, runTwo);
    const KovGroup group = data.launchGroup();
    QCOMPARE(group.status, groupStatus);
    QCOMPARE(group.round->state, round);
    QCOMPARE(group.round->kovMessages, kovMessages);
    QCOMPARE(data.groupSnapshot(u"gcv_g1"_s).lastSequence, lastSequence);
    // The other group never has content.
    QCOMPARE(data.groupSnapshot(u"gcv_g2"_s).recentMessages.size(), 0);
}

void TestLiveSampleData::directoryListsTheFeaturedServersFirst()
{
    const McpDirectory directory = McpMock::directory();
    QVERIFY(directory.customUrlsAllowed);
    QList<QString> featured, others, withoutSignIn, degraded;
    for (const DirectoryServer &server : directory.servers) {
        (server.featured ? featured : others).append(server.displayName);
        if (server.authType == McpAuthType::none)
            withoutSignIn.append(server.id);
        if (server.isDegraded())
            degraded.append(server.id);
        QCOMPARE(server.iconUrl, std::nullopt);
        QVERIFY(server.url.startsWith(u"https://"_s) && server.url.endsWith(u"/mcp"_s));
    }
    QCOMPARE(featured, (QList<QString>{u"Notion"_s, u"Linear"_s, u"Sentry"_s, u"Context7"_s, u"Figma"_s, u"Stripe"_s}));
    QCOMPARE(others, (QList<QString>{u"Asana"_s, u"Canva"_s, u"DeepWiki"_s, u"Zapier"_s, u"Intercom"_s}));
    // Featured first: the first non-featured entry comes after the last featured one.
    QCOMPARE(directory.servers.at(5).featured, true);
    QCOMPARE(directory.servers.at(6).featured, false);
    QCOMPARE(withoutSignIn, (QList<QString>{u"context7"_s, u"deepwiki"_s}));
    QCOMPARE(degraded, QList<QString>{u"stripe"_s});
    QCOMPARE(directory.servers.at(2).homepage.has_value(), true);
    QCOMPARE(directory, McpMock::directory());
}

void TestLiveSampleData::mcpToolsAndConnections()
{
    QList<QString> changed, destructive;
    for (const McpTool &tool : McpMock::tools()) {
        if (tool.changedSinceGrant)
            changed.append(tool.name);
        if (tool.annotations.destructiveHint.value_or(false))
            destructive.append(tool.name);
    }
    QCOMPARE(changed, QList<QString>{u"update_page"_s});
    QCOMPARE(destructive, QList<QString>{u"delete_page"_s});

    const QList<McpConnection> connections = McpMock::connections();
    QCOMPARE(connections.size(), 3);
    QCOMPARE(connections.at(0).tools->size(), 5);
    const McpConnection &linear = connections.at(1);
    QCOMPARE(linear.authType, McpAuthType::apiKey);
    QCOMPARE(linear.status, McpConnectionStatus::needsAuth);
    QCOMPARE(linear.serverInfo, std::nullopt);
    QCOMPARE(linear.tools, std::nullopt);
    // The docs server's count says three while it lists one: kept as the service would send it.
    QCOMPARE(connections.at(2).toolCount, 3);
    QCOMPARE(connections.at(2).tools->size(), 1);
    QCOMPARE(connections.at(0).createdAt, McpMock::now().addSecs(-300));
    QCOMPARE(connections.at(2).updatedAt, connections.at(2).createdAt);
}

void TestLiveSampleData::mcpApprovalsKeepTheirInstant()
{
    const Approval first = McpMock::mcpApproval();
    const Approval second = McpMock::mcpApproval();
    QCOMPARE(first, second);
    QCOMPARE(first.expiresAt, McpMock::now().addSecs(72'000));
    QCOMPARE(first.status, ApprovalStatus::pending);
    QCOMPARE(McpMock::destructiveApproval().status, ApprovalStatus::pending);
    QCOMPARE(McpMock::destructiveApproval().annotations->destructiveHint, true);
    QCOMPARE(McpMock::uncertainApproval().status, ApprovalStatus::approved);
    QCOMPARE(first.tool, u"notion__create_page"_s);
    QCOMPARE(first.inputs.value(u"properties"_s).toJson().toObject().value(u"Risk"_s).toInt(), 3);
}

} // namespace kov::fixtures::tst_livesampledata

KOVS_TEST_MAIN(kov::fixtures::tst_livesampledata::TestLiveSampleData);

#include "tst_livesampledata.moc"
