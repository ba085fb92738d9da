#include "conversationharness.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_conversationderived {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

// "r1:completed:9" or "r1:failed:0:time_limit": a run as a live update brings it.
Run runFrom(const QString &text)
{
    const QStringList parts = text.split(u':');
    Run r = run(parts[0], *enumFromWireText<RunStatus>(parts[1]), u"op_"_s + parts[0], parts[2].toInt());
    if (parts.size() > 3)
        r.failureCategory = parts[3];
    return r;
}

Submission queued(const QString &id)
{
    Submission s;
    s.id = id;
    s.conversationId = u"conv_1"_s;
    s.operationId = u"op_"_s + id;
    s.content = u"later"_s;
    s.status = SubmissionStatus::queued;
    s.queuedAt = at(1);
    return s;
}

FileRef file(const QString &id, const QString &name)
{
    return FileRef{id, name, u"text/plain"_s, 10, 1};
}

StepUsage stepUsage(const QString &runId, qint64 step, const QString &model, qint64 in, qint64 out)
{
    StepUsage usage;
    usage.runId = runId;
    usage.step = step;
    usage.model = model;
    usage.inputTokens = in;
    usage.outputTokens = out;
    return usage;
}

struct Fixture : ConversationHarness
{
    qint64 sequence = 0;
    void live(EventPayload payload, std::optional<QString> runId = std::nullopt)
    {
        model->sync()->apply(envelope(++sequence, std::move(payload), QString(), std::move(runId)));
    }
};

} // namespace

class TestConversationDerived : public QObject
{
    Q_OBJECT

private slots:
    // The phase of the conversation, its status line and the notice under a finished reply.
    void phaseAndNotices_data()
    {
        QTest::addColumn<QStringList>("runs"); // in arrival order
        QTest::addColumn<QString>("active");   // an active run id set by hand; empty: as the runs leave it
        QTest::addColumn<int>("queue");
        QTest::addColumn<QString>("phaseText");
        QTest::addColumn<QString>("notice");
        const QString failed = u"The response failed. What arrived is kept. You can retry."_s;
        QTest::newRow("nothing yet") << QStringList() << QString() << 0 << u"Ready"_s << QString();
        QTest::newRow("working") << QStringList{u"r1:running:0"_s} << QString() << 0 << u"Scout is working"_s
                                 << QString();
        QTest::newRow("an active run not known yet")
            << QStringList() << u"ghost"_s << 0 << u"Scout is working"_s << QString();
        QTest::newRow("stopping") << QStringList{u"r1:cancelling:0"_s} << QString() << 0 << u"Stopping…"_s << QString();
        QTest::newRow("awaiting approval") << QStringList{u"r1:awaiting_approval:0"_s} << QString() << 0
                                           << u"Waiting for your approval"_s << QString();
        QTest::newRow("a message waits") << QStringList() << QString() << 1 << u"Your message is waiting its turn"_s
                                         << QString();
        QTest::newRow("a queue beats the last run")
            << QStringList{u"r1:failed:0"_s} << QString() << 1 << u"Your message is waiting its turn"_s << failed;
        QTest::newRow("done") << QStringList{u"r1:completed:0"_s} << QString() << 0 << u"Done"_s << QString();
        QTest::newRow("failed") << QStringList{u"r1:failed:0:tool_error"_s} << QString() << 0
                                << u"Something went wrong with the last reply"_s << failed;
        QTest::newRow("time limit") << QStringList{u"r1:failed:0:time_limit"_s} << QString() << 0
                                    << u"Something went wrong with the last reply"_s
                                    << u"The run stopped because it reached the time limit (15 minutes of active "
                                       "work). What arrived is kept. You can retry."_s;
        QTest::newRow("stopped") << QStringList{u"r1:cancelled:0"_s} << QString() << 0 << u"Stopped"_s
                                 << u"You stopped this response."_s;
        QTest::newRow("interrupted") << QStringList{u"r1:interrupted:0"_s} << QString() << 0
                                     << u"Interrupted. What arrived is saved."_s
                                     << u"The response was interrupted. What arrived is shown above. You can retry."_s;
        QTest::newRow("an unknown status")
            << QStringList{u"r1:unknown:0"_s} << QString() << 0 << u"Ready"_s << QString();
        QTest::newRow("the newest run by creation, not by arrival")
            << QStringList{u"r1:completed:9"_s, u"r2:failed:5"_s} << QString() << 0 << u"Done"_s << QString();
        QTest::newRow("the same instant: the later arrival")
            << QStringList{u"r1:completed:3"_s, u"r2:cancelled:3"_s} << QString() << 0 << u"Stopped"_s
            << u"You stopped this response."_s;
        QTest::newRow("no notice while a run works")
            << QStringList{u"r1:failed:0"_s, u"r2:running:1"_s} << QString() << 0 << u"Scout is working"_s << QString();
    }
    void phaseAndNotices()
    {
        QFETCH(QStringList, runs);
        QFETCH(QString, active);
        QFETCH(int, queue);
        QFETCH(QString, phaseText);
        QFETCH(QString, notice);
        Fixture f;
        ConversationModel &model = f.make();
        QSignalSpy derived(&model, &ConversationModel::derivedStateChanged);
        for (const QString &text : runs)
            f.live(EventPayload(EventType::runUpdated, runFrom(text)));
        if (!active.isEmpty())
            model.store()->setActiveRunId(active);
        for (int i = 0; i < queue; ++i)
            f.live(EventPayload(EventType::submissionQueued, queued(u"s%1"_s.arg(i))));
        QCOMPARE(model.phaseText(), phaseText);
        QCOMPARE(model.runNoticeText(), notice);
        QCOMPARE(model.runNotice().has_value(), !notice.isEmpty());
        if (!runs.isEmpty() || queue || !active.isEmpty())
            QVERIFY(!derived.isEmpty());
    }

    void steersOfTheActiveRun()
    {
        Fixture f;
        ConversationModel &model = f.make();
        QVERIFY(model.runControls()->activeSteers().isEmpty());
        f.live(EventPayload(EventType::runUpdated, run(u"r1"_s, RunStatus::completed)));
        f.live(EventPayload(EventType::runUpdated, run(u"r2"_s, RunStatus::running, u"op_run"_s, 1)));
        for (const auto &[id, runId] : {std::pair(u"st1"_s, u"r1"_s), std::pair(u"st2"_s, u"r2"_s)}) {
            Steer steer;
            steer.id = id;
            steer.runId = runId;
            steer.operationId = u"op_"_s + id;
            steer.content = u"faster"_s;
            steer.status = SteerStatus::pending;
            steer.createdAt = at(2);
            f.live(EventPayload(EventType::steerUpdated, steer));
        }
        QCOMPARE(model.runControls()->activeSteers().size(), 1);
        QCOMPARE(model.runControls()->activeSteers().first().id, u"st2"_s);
    }

    // The reconnecting notice shows while the live connection is re-made or the model is offline.
    void disconnectedNotice()
    {
        Fixture f;
        ConversationModel &model = f.make();
        QCOMPARE(model.disconnectedNotice(), std::nullopt);
        model.startListening(true);
        QCOMPARE(model.connection(), ConnectionState::reconnecting);
        const QString notice = u"Reconnecting… Scout keeps working. Showing the last confirmed state."_s;
        QCOMPARE(model.disconnectedNoticeText(), notice);
        model.stopListening();
        drainEventLoop();
        Fixture offline;
        ConversationModel &other = offline.make();
        offline.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
        runTask(other.sync()->awaitRefreshInScope());
        QCOMPARE(other.disconnectedNoticeText(), notice);
    }

    // A message kept from before a restart goes out by itself: from the composer, while it still holds it, once
    // the conversation is offline; from its own row, when the composer holds other words.
    void pendingSend_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<PendingSend>("pending");
        QTest::addColumn<QStringList>("rows");
        const QStringList none;
        QTest::newRow("offline, same text") << u"hello"_s << false << true << PendingSend::inComposer << none;
        QTest::newRow("the composer changed")
            << u"hello again"_s << false << true << PendingSend::whenConnected << QStringList{u"local-op_9"_s};
        QTest::newRow("a retry") << u"hello"_s << true << true << PendingSend::none << none;
        QTest::newRow("online") << u"hello"_s << false << false << PendingSend::none << none;
    }
    void pendingSend()
    {
        QFETCH(QString, draft);
        QFETCH(bool, retry);
        QFETCH(bool, offline);
        QFETCH(PendingSend, pending);
        QFETCH(QStringList, rows);
        Fixture f;
        PendingOperation operation{u"op_9"_s, u"hello"_s, std::nullopt, std::nullopt, std::nullopt};
        if (retry)
            operation.retryOfRunId = u"r1"_s;
        f.cache.setPendingOperation(operation, u"conv_1"_s);
        f.cache.setDraft(draft, u"conv_1"_s);
        ConversationModel &model = f.make();
        QCOMPARE(model.draft(), draft);
        if (offline) {
            f.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
            runTask(model.sync()->awaitRefreshInScope());
        }
        QCOMPARE(model.pendingSend(), pending);
        QCOMPARE(model.hasPendingSend(), pending != PendingSend::none);
        QStringList shown;
        for (const ChatMessage &row : model.store()->messages())
            shown.append(row.id);
        QCOMPARE(shown, rows);
    }

    // The newest row that attaches or creates a file names it; within a row, attachments come first.
    void fileNames_data()
    {
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<QString>("name");
        QTest::newRow("renamed by a newer reply") << u"f1"_s << u"new.txt"_s;
        QTest::newRow("named once") << u"f2"_s << u"chart.csv"_s;
        QTest::newRow("attachment before artifact") << u"f4"_s << u"a.txt"_s;
        QTest::newRow("unknown") << u"f3"_s << QString();
    }
    void fileNames()
    {
        QFETCH(QString, fileId);
        QFETCH(QString, name);
        Fixture f;
        Message upload = message(u"m1"_s, 1, MessageRole::user);
        upload.attachments = {file(u"f1"_s, u"old.txt"_s)};
        Message reply = message(u"m2"_s, 2, MessageRole::assistant, QString(), MessageStatus::complete, u"r1"_s);
        reply.artifacts = {file(u"f1"_s, u"new.txt"_s), file(u"f2"_s, u"chart.csv"_s)};
        Message both = message(u"m0"_s, 0, MessageRole::user);
        both.attachments = {file(u"f4"_s, u"a.txt"_s)};
        both.artifacts = {file(u"f4"_s, u"b.txt"_s)};
        ConversationModel &model = f.make({both, upload, reply});
        QCOMPARE(model.store()->fileName(fileId).value_or(QString()), name);
        QCOMPARE(model.store()->fileName(fileId).has_value(), !name.isEmpty());
    }

    // The cards and the work log of a reply, from its records and what the model knows of its run and tasks.
    void aReplyWithItsWork()
    {
        Fixture f;
        Message reply = message(u"m2"_s, 2, MessageRole::assistant, QString(), MessageStatus::complete, u"r1"_s);
        reply.artifacts = {file(u"f1"_s, u"notes.txt"_s)};
        Citation quoted;
        quoted.fileId = u"f1"_s;
        quoted.page = 2;
        Citation lost;
        lost.fileId = u"f9"_s;
        reply.citations = {quoted, lost};
        ToolCallSummary call;
        call.id = u"t1"_s;
        call.tool = u"search"_s;
        call.status = ToolCallStatus::succeeded;
        reply.toolCalls = {call};
        reply.delegations = {DelegationRef{u"task_1"_s, u"kov_2"_s, u"Ada"_s, u"Check the numbers"_s,
                                           DelegationStatus(DelegationStatusCase::running)}};
        ConversationModel &model = f.make({message(u"m1"_s, 1, MessageRole::user), reply});
        Run finished = run(u"r1"_s, RunStatus::completed);
        finished.startedAt = at(10);
        finished.finishedAt = at(14);
        f.live(EventPayload(EventType::runUpdated, finished));
        f.live(EventPayload(EventType::runUsage, stepUsage(u"r1"_s, 1, u"acme/small"_s, 100, 20)));
        f.live(EventPayload(EventType::runUsage, stepUsage(u"r1"_s, 2, u"acme/large"_s, 300, 80)));
        f.live(EventPayload(EventType::runUsage, stepUsage(u"r1"_s, 3, u"acme/small"_s, 1, 1)));
        // The delegations model knows the task finished; the card shows that over the reference.
        Delegation task = Coding::decodeBytes<Delegation>(fixtureBytes(u"records/delegation-minimal.json"_s));
        task.id = u"task_1"_s;
        task.status = DelegationStatus(DelegationStatusCase::done);
        model.delegations()->apply(task);

        const ChatMessage &row = model.store()->messages().at(1);
        const QList<CitationItem> citations = model.store()->citationItems(row);
        QCOMPARE(citations.size(), 2);
        QCOMPARE(citations[0].fileName, u"notes.txt"_s);
        QCOMPARE(citations[1].fileName, u"Deleted or unknown file"_s);
        const QList<ArtifactCard> cards = model.cards()->artifactCards(row);
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].provenance, u"Created by Scout in this conversation"_s);

        const std::optional<WorkLog> log = model.cards()->workLog(row);
        QVERIFY(log);
        QCOMPARE(log->phase, WorkLog::Phase::finished);
        QStringList texts;
        for (const WorkLogStep &step : log->steps)
            texts.append(step.text);
        QCOMPARE(texts, (QStringList{u"search"_s, u"Read notes.txt"_s, u"Read Deleted or unknown file"_s,
                                     u"Created notes.txt"_s, u"Asked Ada: Check the numbers"_s}));
        QCOMPARE(log->steps.last().state, WorkLogStep::State::done);
        QCOMPARE(log->tokens, std::optional<qint64>(502));
        QCOMPARE(log->duration, std::optional<double>(4.0));
        QCOMPARE(model.store()->modelIds(u"r1"_s), (QStringList{u"acme/small"_s, u"acme/large"_s}));
        QCOMPARE(model.store()->modelIds(u"unknown"_s), QStringList());
        // The user's message did nothing a work log shows.
        QVERIFY(!model.cards()->workLog(model.store()->messages().at(0)));
    }

    // Tool calls with no reply to go to make the loose work log.
    void theLooseWorkLog()
    {
        Fixture f;
        ConversationModel &model = f.make();
        QVERIFY(!model.store()->looseWorkLog());
        ToolCallSummary call;
        call.id = u"t1"_s;
        call.tool = u"create_issue"_s;
        call.status = ToolCallStatus::awaitingApproval;
        call.approvalId = u"ap_1"_s;
        f.live(EventPayload(EventType::toolUpdated, call), u"r_gone"_s);
        const std::optional<WorkLog> loose = model.store()->looseWorkLog();
        QVERIFY(loose);
        QCOMPARE(loose->phase, WorkLog::Phase::waiting);
        QCOMPARE(loose->headerText(), u"Waiting for your approval…"_s);
    }

    // What changes after the first snapshot is announced, each time with a new id; what the cache or the
    // first snapshot shows is not.
    void announcements()
    {
        Fixture f;
        ConversationModel &model = f.make();
        QSignalSpy announced(model.announcer(), &PhaseAnnouncer::announcementChanged);
        f.live(EventPayload(EventType::runUpdated, run(u"r0"_s, RunStatus::completed)));
        drainEventLoop();
        QCOMPARE(announced.size(), 0);
        f.install(snapshot(5, {}, run(u"r1"_s, RunStatus::running, u"op_run"_s, 1)));
        f.sequence = 5;
        drainEventLoop();
        QCOMPARE(announced.size(), 0);

        f.live(EventPayload(EventType::runUpdated, run(u"r1"_s, RunStatus::completed, u"op_run"_s, 1)));
        drainEventLoop();
        QCOMPARE(model.announcer()->announcement(), (std::optional<Announcement>(Announcement{1, u"Done"_s})));
        f.live(EventPayload(EventType::runUpdated, run(u"r2"_s, RunStatus::running, u"op_run"_s, 2)));
        drainEventLoop();
        QCOMPARE(model.announcer()->announcement(),
                 (std::optional<Announcement>(Announcement{2, u"Scout is working"_s})));
        f.live(EventPayload(EventType::runUpdated, run(u"r2"_s, RunStatus::failed, u"op_run"_s, 2)));
        drainEventLoop();
        QCOMPARE(model.announcer()->announcement(),
                 (std::optional<Announcement>(Announcement{3, u"Something went wrong with the last reply"_s})));
        QCOMPARE(announced.size(), 3);
        // Several changes in one turn are said once, as they end.
        f.live(EventPayload(EventType::runUpdated, run(u"r3"_s, RunStatus::running, u"op_run"_s, 3)));
        f.live(EventPayload(EventType::runUpdated, run(u"r3"_s, RunStatus::completed, u"op_run"_s, 3)));
        drainEventLoop();
        QCOMPARE(announced.size(), 4);
        QCOMPARE(model.announcer()->announcement()->text, u"Done"_s);
    }
};

} // namespace tst_conversationderived

KOVS_TEST_GUILESS_MAIN(tst_conversationderived::TestConversationDerived);
#include "tst_conversationderived.moc"
