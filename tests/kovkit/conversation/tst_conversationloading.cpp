// Loading a conversation: snapshots, older pages, runs, the merge rules, and the transcript's row signals.

#include "conversationfixture.h"
#include "heldworkers.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_conversationloading {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

QList<Message> numbered(int count, int first = 1)
{
    QList<Message> list;
    for (int i = 0; i < count; ++i)
        list.append(message(u"m%1"_s.arg(first + i), first + i));
    return list;
}

ToolCallSummary call(const QString &id, ToolCallStatus status)
{
    ToolCallSummary c;
    c.id = id;
    c.tool = u"search"_s;
    c.status = status;
    return c;
}

} // namespace

class TestConversationLoading : public QObject
{
    Q_OBJECT

private slots:
    void cachedTranscriptShowsAtOnce()
    {
        ConversationFixture f;
        f.cache.saveMessages({message(u"m1"_s, 1), message(u"m2"_s, 2)}, u"conv_1"_s);
        f.cache.setDraft(u"half a thought"_s, u"conv_1"_s);
        ConversationModel &model = f.make();
        QCOMPARE(f.ids(), QStringList({u"m1"_s, u"m2"_s}));
        QCOMPARE(model.draft(), u"half a thought"_s);
        QCOMPARE(model.connection(), ConnectionState::connecting);
        QVERIFY(!model.outbox()->pendingOperation());
        QCOMPARE(f.api->calls().size(), 0);
    }

    // A long reply's cached transcript, read back from the store as after a restart, comes on a later turn:
    // until it does, the conversation counts as loading (no welcome) and is not let go of.
    void aLongCachedTranscriptLoadsAside()
    {
        ConversationFixture f;
        const QString longText = QString(AccountCache::decodedAsideBytes, u'x');
        f.cache.saveMessages({message(u"m1"_s, 1), message(u"m2"_s, 2, MessageRole::assistant, longText)}, u"conv_1"_s);
        f.cache.waitForWrites();
        HeldWorkers held;
        ConversationModel &model = f.make();
        QSignalSpy loading(&model, &ConversationModel::isLoadingChanged);
        QVERIFY(f.ids().isEmpty());
        QVERIFY(model.isLoading());
        QVERIFY(!model.canBeLetGo());
        held.release();
        QTRY_COMPARE(f.ids(), QStringList({u"m1"_s, u"m2"_s}));
        QVERIFY(!model.isLoading());
        QVERIFY(!loading.isEmpty());
        QVERIFY(model.canBeLetGo());
        QCOMPARE(f.api->calls().size(), 0);
    }

    // Which rows survive a snapshot: older confirmed rows in front, the snapshot's page, local rows last.
    void snapshotRows_data()
    {
        QTest::addColumn<QList<Message>>("cached");
        QTest::addColumn<QList<Message>>("recent");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("no recent messages keeps only local rows")
            << QList<Message>{message(u"m1"_s, 1)} << QList<Message>{} << QStringList{u"local-op_1"_s} << false;
        QTest::newRow("older rows stay in front, later ones the snapshot lacks go")
            << QList<Message>{message(u"m1"_s, 1), message(u"m4"_s, 4), message(u"m6"_s, 6)}
            << QList<Message>{message(u"m5"_s, 5), message(u"m3"_s, 3)}
            << QStringList{u"m1"_s, u"m3"_s, u"m5"_s, u"local-op_1"_s} << false;
        QTest::newRow("50 recent messages leave more to page")
            << QList<Message>{} << numbered(50) << QStringList{} << true;
        QTest::newRow("49 recent messages are all there is")
            << QList<Message>{} << numbered(49) << QStringList{} << false;
    }
    void snapshotRows()
    {
        QFETCH(QList<Message>, cached);
        QFETCH(QList<Message>, recent);
        QFETCH(QStringList, expected);
        QFETCH(bool, hasMore);
        ConversationFixture f;
        f.cache.saveMessages(cached, u"conv_1"_s);
        ConversationModel &model = f.make();
        std::optional<QCoro::Task<>> sending;
        if (!cached.isEmpty()) {
            // A send waiting for its answer leaves its local row.
            f.api->hold(u"submit"_s);
            model.setDraft(u"hello"_s);
            sending.emplace(model.outbox()->awaitSend());
        }
        QSignalSpy resets(model.transcript(), &QAbstractItemModel::modelReset);
        f.install(snapshot(9, recent));
        // Row changes, never a reset: a reset sends the list back to its top.
        QCOMPARE(resets.size(), 0);
        if (!expected.isEmpty())
            QCOMPARE(f.ids(), expected);
        else
            QCOMPARE(model.store()->messages().size(), recent.size());
        QCOMPARE(model.hasMore(), hasMore);
        QVERIFY(model.sync()->hasBaseline());
        QCOMPARE(model.sync()->snapshotSequence(), qint64(9));
        QCOMPARE(model.sync()->cursor(), qint64(9));
        QVERIFY(model.sync()->lastConfirmedAt());
        f.api->release(u"submit"_s);
        if (sending)
            runTask(std::move(*sending));
    }

    // A streaming row keeps text that arrived live after the snapshot was taken, and only then.
    void streamingText_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<MessageStatus>("localStatus");
        QTest::addColumn<QString>("snapshotText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("longer local text that begins with it stays")
            << u"Hello there, friend"_s << MessageStatus::streaming << u"Hello"_s << u"Hello there, friend"_s;
        QTest::newRow("local text that differs is replaced")
            << u"Goodbye and more"_s << MessageStatus::streaming << u"Hello"_s << u"Hello"_s;
        QTest::newRow("a complete local row takes the snapshot's streaming text")
            << u"Hello there"_s << MessageStatus::complete << u"Hello"_s << u"Hello"_s;
    }
    void streamingText()
    {
        QFETCH(QString, local);
        QFETCH(MessageStatus, localStatus);
        QFETCH(QString, snapshotText);
        QFETCH(QString, expected);
        ConversationFixture f;
        f.cache.saveMessages({message(u"a1"_s, 4, MessageRole::assistant, local, localStatus, u"run_1"_s)},
                             u"conv_1"_s);
        ConversationModel &model = f.make();
        f.install(snapshot(
            4, {message(u"a1"_s, 4, MessageRole::assistant, snapshotText, MessageStatus::streaming, u"run_1"_s)}));
        QCOMPARE(model.store()->messages().at(0).content, expected);
        QCOMPARE(model.store()->messages().at(0).status, MessageStatus::streaming);
    }

    void activeTextFillsTheStreamingRow()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(4,
                           {message(u"a1"_s, 4, MessageRole::assistant, u"He"_s, MessageStatus::streaming, u"run_1"_s)},
                           run(u"run_1"_s, RunStatus::running), u"Hello so far"_s));
        QCOMPARE(model.store()->messages().at(0).content, u"Hello so far"_s);
        QCOMPARE(model.store()->activeRunId(), std::optional(u"run_1"_s));
    }

    // A status never goes back; a known one is never replaced by unknown.
    void toolCallMerge_data()
    {
        QTest::addColumn<ToolCallStatus>("held");
        QTest::addColumn<ToolCallStatus>("incoming");
        QTest::addColumn<ToolCallStatus>("expected");
        QTest::newRow("succeeded stays over running")
            << ToolCallStatus::succeeded << ToolCallStatus::running << ToolCallStatus::succeeded;
        QTest::newRow("unknown never replaces a known status")
            << ToolCallStatus::awaitingApproval << ToolCallStatus::unknown << ToolCallStatus::awaitingApproval;
        QTest::newRow("a later status is taken")
            << ToolCallStatus::running << ToolCallStatus::declined << ToolCallStatus::declined;
    }
    void toolCallMerge()
    {
        QFETCH(ToolCallStatus, held);
        QFETCH(ToolCallStatus, incoming);
        QFETCH(ToolCallStatus, expected);
        ConversationFixture f;
        Message cached = message(u"a1"_s, 1);
        cached.toolCalls = {call(u"c1"_s, held), call(u"c2"_s, ToolCallStatus::running)};
        f.cache.saveMessages({cached}, u"conv_1"_s);
        ConversationModel &model = f.make();
        Message fresh = message(u"a1"_s, 1);
        fresh.toolCalls = {call(u"c1"_s, incoming)};
        f.install(snapshot(1, {fresh}));
        const QList<ToolCallSummary> calls = model.store()->messages().at(0).toolCalls;
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).status, expected);
        QCOMPARE(calls.at(1).id, u"c2"_s);
    }

    void decidedProposalsAndTerminalTasksStay()
    {
        ConversationFixture f;
        Message cached = message(u"a1"_s, 1);
        Proposal saved;
        saved.id = u"p1"_s;
        saved.status = ProposalStatus::saved;
        cached.proposals = {saved};
        DelegationRef failed;
        failed.taskId = u"t1"_s;
        failed.status = DelegationStatus(DelegationStatusCase::failed);
        DelegationRef done;
        done.taskId = u"t2"_s;
        done.status = DelegationStatus(DelegationStatusCase::done);
        cached.delegations = {failed, done};
        f.cache.saveMessages({cached}, u"conv_1"_s);
        ConversationModel &model = f.make();

        Message fresh = message(u"a1"_s, 1);
        Proposal pending = saved;
        pending.status = ProposalStatus::pending;
        fresh.proposals = {pending};
        DelegationRef nowDone = failed;
        nowDone.status = DelegationStatus(DelegationStatusCase::done);
        DelegationRef running = done;
        running.status = DelegationStatus(DelegationStatusCase::running);
        fresh.delegations = {nowDone, running};
        f.install(snapshot(1, {fresh}));

        const ChatMessage &row = model.store()->messages().at(0);
        QCOMPARE(row.proposals.at(0).status, ProposalStatus::saved);
        QCOMPARE(row.delegations.at(0).status, DelegationStatus(DelegationStatusCase::failed));
        QCOMPARE(row.delegations.at(1).status, DelegationStatus(DelegationStatusCase::done));
    }

    // A live update never moves a run back; a snapshot is authoritative.
    void runUpdates_data()
    {
        QTest::addColumn<RunStatus>("held");
        QTest::addColumn<RunStatus>("incoming");
        QTest::addColumn<bool>("authoritative");
        QTest::addColumn<RunStatus>("expected");
        QTest::newRow("live running after completed is ignored")
            << RunStatus::completed << RunStatus::running << false << RunStatus::completed;
        QTest::newRow("the same from a snapshot is applied")
            << RunStatus::completed << RunStatus::running << true << RunStatus::running;
        QTest::newRow("live failed after completed is ignored")
            << RunStatus::completed << RunStatus::failed << false << RunStatus::completed;
        QTest::newRow("live cancelling after running is taken")
            << RunStatus::running << RunStatus::cancelling << false << RunStatus::cancelling;
    }
    void runUpdates()
    {
        QFETCH(RunStatus, held);
        QFETCH(RunStatus, incoming);
        QFETCH(bool, authoritative);
        QFETCH(RunStatus, expected);
        ConversationFixture f;
        ConversationModel &model = f.make();
        model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, held))));
        if (authoritative)
            f.install(snapshot(1, {}, run(u"run_1"_s, incoming)));
        else
            model.sync()->apply(envelope(2, EventPayload(EventType::runUpdated, run(u"run_1"_s, incoming))));
        QCOMPARE(model.store()->runs().value(u"run_1"_s).status, expected);
    }

    void queuedActiveRunLeavesNoActiveRun()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(3, {}, run(u"run_1"_s, RunStatus::queued)));
        QVERIFY(model.store()->runs().contains(u"run_1"_s));
        QCOMPARE(model.store()->activeRunId(), std::nullopt);
    }

    // A run that completed while its reply still streams means the completed message is yet to come.
    void aCompletedRunWithAStreamingReplyAsksForAnotherSnapshot()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(
            snapshot(2, {message(u"a1"_s, 2, MessageRole::assistant, u"Hal"_s, MessageStatus::streaming, u"run_1"_s)},
                     run(u"run_1"_s, RunStatus::completed)));
        QVERIFY(model.sync()->hasBaseline());
        QVERIFY(model.sync()->needsSnapshot());
        QCOMPARE(model.store()->activeRunId(), std::nullopt);
        QCOMPARE(model.store()->messages().at(0).status, MessageStatus::streaming);
    }

    void aFailedRunEndsItsStreamingRows()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(
            snapshot(2, {message(u"a1"_s, 2, MessageRole::assistant, u"Hal"_s, MessageStatus::streaming, u"run_1"_s)},
                     run(u"run_1"_s, RunStatus::running)));
        model.sync()->apply(envelope(3, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::failed))));
        QCOMPARE(model.store()->messages().at(0).status, MessageStatus::partial);
        QCOMPARE(model.store()->activeRunId(), std::nullopt);
    }

    // After a reconnect where the active run ended, it is read again once and its end reaches the cache.
    void refreshRereadsTheRunThatEnded()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(2,
                           {message(u"a1"_s, 2, MessageRole::assistant, u"Hi"_s, MessageStatus::streaming, u"run_1"_s)},
                           run(u"run_1"_s, RunStatus::running)));
        f.api->clearCalls();
        f.api->answer(u"run"_s, run(u"run_1"_s, RunStatus::completed));
        f.install(snapshot(
            4, {message(u"a1"_s, 2, MessageRole::assistant, u"Hi all"_s, MessageStatus::complete, u"run_1"_s)}));
        QCOMPARE(f.api->callCount(u"run"_s), 1);
        QCOMPARE(model.store()->runs().value(u"run_1"_s).status, RunStatus::completed);
        QCOMPARE(f.cache.messages(u"conv_1"_s).at(0).content, u"Hi all"_s);
    }

    // A finished reply's work log ends with the tokens and the time its run took, which the service's messages
    // and snapshots do not carry: the cache keeps the finished runs of its rows, and after a restart every
    // cached reply's footer shows again before anything is read, whether the tokens came with the run or by its
    // steps.
    void aFinishedReplysWorkLogFooterComesBackAfterARestart()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        Message first = message(u"a1"_s, 2, MessageRole::assistant, u"Found it"_s, MessageStatus::complete, u"run_1"_s);
        first.toolCalls = {call(u"tc_1"_s, ToolCallStatus::succeeded)};
        Message second = message(u"a2"_s, 4, MessageRole::assistant, u"Sent it"_s, MessageStatus::complete, u"run_2"_s);
        second.toolCalls = {call(u"tc_2"_s, ToolCallStatus::succeeded)};
        Run one = run(u"run_1"_s, RunStatus::completed);
        one.startedAt = at(0);
        one.finishedAt = at(4);
        Run two = run(u"run_2"_s, RunStatus::completed, u"op_2"_s, 10);
        two.startedAt = at(10);
        two.finishedAt = at(13);
        two.usage = Usage{1200, 34};
        // The newest run is read again after the snapshot; the older one came live, its tokens by its steps.
        f.api->answer(u"run"_s, two);
        f.install(snapshot(
            4, {message(u"u1"_s, 1, MessageRole::user), first, message(u"u2"_s, 3, MessageRole::user), second}));
        model.sync()->apply(envelope(5, EventPayload(EventType::runUpdated, one)));
        StepUsage step;
        step.runId = u"run_1"_s;
        step.step = 1;
        step.model = u"acme/small"_s;
        step.inputTokens = 300;
        step.outputTokens = 20;
        model.sync()->apply(envelope(6, EventPayload(EventType::runUsage, step)));

        const auto footers = [&f] {
            QStringList shown;
            for (const QString &id : {u"a1"_s, u"a2"_s}) {
                const ChatMessage *row = f.model->store()->message(id);
                const std::optional<WorkLog> log = row ? f.model->cards()->workLog(*row) : std::nullopt;
                shown.append(log ? log->footerText().value_or(u"no footer"_s) : u"no log"_s);
            }
            return shown;
        };
        const QStringList expected{u"Tokens 320   Duration 4.0 s"_s, u"Tokens 1,234   Duration 3.0 s"_s};
        QCOMPARE(footers(), expected);

        f.api->clearCalls();
        f.make(); // the app starts again over the same cache
        QCOMPARE(footers(), expected);
        QCOMPARE(f.api->calls().size(), 0);
        QVERIFY(!f.model->store()->activeRunId());
    }

    void refreshFailureLeavesTheModel_data()
    {
        QTest::addColumn<bool>("network");
        QTest::newRow("network: offline, no sentence") << true;
        QTest::newRow("server: a sentence") << false;
    }
    void refreshFailureLeavesTheModel()
    {
        QFETCH(bool, network);
        ConversationFixture f;
        f.cache.saveMessages({message(u"m1"_s, 1)}, u"conv_1"_s);
        ConversationModel &model = f.make();
        if (network)
            f.api->fail(u"snapshot"_s, APIError::network(u"down"_s));
        else
            f.api->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
        runTask(model.sync()->awaitLoad());
        QCOMPARE(f.ids(), QStringList{u"m1"_s});
        QVERIFY(!model.sync()->hasBaseline());
        QCOMPARE(model.isOffline(), network);
        QCOMPARE(model.errorMessage().has_value(), !network);
        QVERIFY(!model.isLoading());
    }

    // Older messages come as one insert at the top; known ones are skipped.
    void loadOlderInsertsAtTheTop()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(60, numbered(50, 11)));
        MessagesPage page;
        page.messages = {message(u"m9"_s, 9), message(u"m10"_s, 10), message(u"m11"_s, 11)};
        page.hasMore = false;
        f.api->answer(u"messages"_s, page);
        QSignalSpy inserts(model.transcript(), &QAbstractItemModel::rowsInserted);
        runTask(model.sync()->awaitLoadOlder());
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(inserts.at(0).at(1).toInt(), 0);
        QCOMPARE(inserts.at(0).at(2).toInt(), 1);
        QCOMPARE(f.ids().mid(0, 3), QStringList({u"m9"_s, u"m10"_s, u"m11"_s}));
        QCOMPARE(f.api->callsOf(u"messages"_s).at(0).arguments.value(u"before"_s).toInteger(), 11);
        QVERIFY(!model.hasMore());
        runTask(model.sync()->awaitLoadOlder());
        QCOMPARE(f.api->callCount(u"messages"_s), 1);
    }

    void loadOlderNeedsASequence()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(60, numbered(50, 11)));
        f.api->hold(u"submit"_s);
        // Only local rows remain after an empty snapshot.
        model.setDraft(u"hi"_s);
        QCoro::Task<> sending = model.outbox()->awaitSend();
        f.install(snapshot(61, {}));
        QVERIFY(!model.hasMore());
        runTask(model.sync()->awaitLoadOlder());
        QCOMPARE(f.api->callCount(u"messages"_s), 0);
        f.api->release(u"submit"_s);
        runTask(std::move(sending));
    }

    // The cache keeps the last confirmed rows; they are the only ones built.
    void committedMessagesAreTheLastConfirmedRows()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(120, numbered(120)));
        const QList<Message> committed = model.committedMessages();
        QCOMPARE(committed.size(), AccountCache::messageLimit);
        QCOMPARE(committed.first().id, u"m71"_s);
        QCOMPARE(committed.last().id, u"m120"_s);
        QCOMPARE(committed.last().conversationId, u"conv_1"_s);
    }

    void moreThanTwentySteersKeepTheLatest()
    {
        ConversationFixture f;
        ConversationModel &model = f.make();
        Snapshot s = snapshot(1, {}, run(u"run_1"_s, RunStatus::running));
        for (int i = 0; i < 23; ++i)
            s.pendingSteers.append(steerRecord(u"s%1"_s.arg(i), u"run_1"_s, SteerStatus::pending, i));
        f.install(s);
        QCOMPARE(model.runControls()->steers().size(), 20);
        QCOMPARE(model.runControls()->steers().first().id, u"s3"_s);
    }
};

} // namespace tst_conversationloading

KOVS_TEST_GUILESS_MAIN(tst_conversationloading::TestConversationLoading);
#include "tst_conversationloading.moc"
