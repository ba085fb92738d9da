// The links from a transcript to the account's approvals and delegated tasks, over the sync of a sending rig:
// which approvals are read, which updates are read again, and what a task's new status changes.

#include "conversation/transcriptlinks.h"
#include "conversationfixture.h"
#include "fixtures.h"
#include "sendingrig.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_transcriptlinks {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Approval pendingApproval(const QString &id)
{
    Approval a = Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
    a.id = id;
    a.actionId = u"act_"_s + id;
    a.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC);
    return a;
}

// A reply whose tool calls wait for the approvals `ids`.
Message askingFor(const QStringList &ids)
{
    Message reply = message(u"m1"_s, 1, MessageRole::assistant, u"Drafted"_s, MessageStatus::complete, u"run_1"_s);
    for (const QString &id : ids) {
        ToolCallSummary call;
        call.id = u"tc_"_s + id;
        call.tool = u"create_issue"_s;
        call.status = ToolCallStatus::awaitingApproval;
        call.approvalId = id;
        reply.toolCalls.append(call);
    }
    return reply;
}

Delegation task(const QString &id, DelegationStatusCase status)
{
    Delegation t = Coding::decodeBytes<Delegation>(fixtureBytes(u"records/delegation-minimal.json"_s));
    t.id = id;
    t.status = DelegationStatus(status);
    return t;
}

// The links over a rig, with the account's approvals and delegations models. The fake service answers no
// approval, so each one read carries the failure's sentence.
struct Links
{
    SendingRig rig;
    std::unique_ptr<ApprovalsModel> approvals;
    std::unique_ptr<DelegationsModel> delegations;
    std::unique_ptr<TranscriptLinks> links;

    Links()
    {
        rig.make();
        approvals = std::make_unique<ApprovalsModel>(AccountContext{}, ApprovalsModel::Services{rig.api, false});
        DelegationsModel::Services services;
        services.api = rig.api;
        delegations = std::make_unique<DelegationsModel>(AccountContext{}, std::move(services));
        links = std::make_unique<TranscriptLinks>(*rig.store, *rig.sync, approvals.get(), delegations.get());
    }
    ~Links()
    {
        links.reset();
        drainEventLoop();
    }

    QStringList read(const QStringList &ids) const
    {
        QStringList asked;
        for (const QString &id : ids) {
            if (approvals->error(id))
                asked.append(id);
        }
        return asked;
    }
};

QStringList approvalIds(int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids.append(u"apr_%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    return ids;
}

} // namespace

class TestTranscriptLinks : public QObject
{
    Q_OBJECT

private slots:
    // A snapshot's rows have the latest ten of the approvals they name read.
    void aSnapshotReadsTheLatestTenApprovals_data()
    {
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("skipped"); // the oldest ones left out
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("three") << 3 << 0;
        QTest::newRow("ten") << 10 << 0;
        QTest::newRow("twelve") << 12 << 2;
    }
    void aSnapshotReadsTheLatestTenApprovals()
    {
        QFETCH(int, named);
        QFETCH(int, skipped);
        Links f;
        const QStringList ids = approvalIds(named);
        f.rig.sync->apply(snapshot(1, {askingFor(ids)}));
        drainEventLoop();
        QCOMPARE(f.read(approvalIds(12)), ids.mid(skipped));
    }

    // An approval the stream updates is read again only when a row names it; with the approvals model gone,
    // nothing is read and nothing fails.
    void anUpdatedApprovalIsReadWhenNamed_data()
    {
        QTest::addColumn<QString>("updated");
        QTest::addColumn<bool>("modelGone");
        QTest::addColumn<bool>("read");
        QTest::newRow("named") << u"apr_01"_s << false << true;
        QTest::newRow("not named") << u"apr_99"_s << false << false;
        QTest::newRow("named, the model gone") << u"apr_01"_s << true << false;
    }
    void anUpdatedApprovalIsReadWhenNamed()
    {
        QFETCH(QString, updated);
        QFETCH(bool, modelGone);
        QFETCH(bool, read);
        Links f;
        // Rows that name an approval, put in place without reading it.
        f.rig.store->resetRows({ChatMessage::from(askingFor({u"apr_01"_s}))});
        if (modelGone)
            f.approvals.reset();
        f.rig.sync->apply(envelope(0, EventPayload(EventType::approvalUpdated, pendingApproval(updated))));
        drainEventLoop();
        if (!modelGone)
            QCOMPARE(f.approvals->error(updated).has_value(), read);
    }

    // An approved write whose action is not read yet (the app just started again) takes the reply's word on how
    // its call ended, from the cached rows or a snapshot's: a finished write shows finished, not as started.
    // The action, once read, has the last word.
    void anEndedCallSaysHowItsWriteEndedUntilTheActionIsRead_data()
    {
        QTest::addColumn<ToolCallStatus>("call");
        QTest::addColumn<bool>("cached"); // the rows were there when the links were made, else a snapshot's
        QTest::addColumn<ApprovalPhase::Kind>("shown");
        QTest::newRow("succeeded, cached") << ToolCallStatus::succeeded << true << ApprovalPhase::succeeded;
        QTest::newRow("succeeded, snapshot") << ToolCallStatus::succeeded << false << ApprovalPhase::succeeded;
        QTest::newRow("failed") << ToolCallStatus::failed << true << ApprovalPhase::failed;
        QTest::newRow("declined") << ToolCallStatus::declined << true << ApprovalPhase::cancelled;
        QTest::newRow("still running") << ToolCallStatus::running << true << ApprovalPhase::approvedWaiting;
    }
    void anEndedCallSaysHowItsWriteEndedUntilTheActionIsRead()
    {
        QFETCH(ToolCallStatus, call);
        QFETCH(bool, cached);
        QFETCH(ApprovalPhase::Kind, shown);
        Links f;
        Message reply = askingFor({u"apr_01"_s});
        reply.toolCalls.first().status = call;
        reply.toolCalls.first().actionId = u"act_apr_01"_s;
        if (cached) {
            f.links.reset();
            f.rig.store->resetRows({ChatMessage::from(reply)});
            f.links =
                std::make_unique<TranscriptLinks>(*f.rig.store, *f.rig.sync, f.approvals.get(), f.delegations.get());
        }
        Approval approved = pendingApproval(u"apr_01"_s);
        approved.status = ApprovalStatus::approved;
        f.approvals->apply(approved, false);
        if (!cached)
            f.rig.sync->apply(snapshot(1, {reply}));
        QCOMPARE(f.approvals->phase(approved).kind, shown);

        Action running;
        running.id = u"act_apr_01"_s;
        running.status = ActionStatus::executing;
        running.updatedAt = at(3);
        f.approvals->apply(running);
        QCOMPARE(f.approvals->phase(approved).kind, ApprovalPhase::executing);
        drainEventLoop();
    }

    // A task's new status goes to the delegations model; the transcript is saved only when a row took it.
    void aTaskStatusReachesTheRowsThatHandedItOver_data()
    {
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<int>("saves");
        QTest::newRow("a row's task") << u"task_1"_s << 1;
        QTest::newRow("another task") << u"task_9"_s << 0;
    }
    void aTaskStatusReachesTheRowsThatHandedItOver()
    {
        QFETCH(QString, taskId);
        QFETCH(int, saves);
        Links f;
        Message m = message(u"m1"_s, 1);
        m.delegations = {DelegationRef{u"task_1"_s, u"kov_2"_s, u"Ada"_s, u"Check"_s,
                                       DelegationStatus(DelegationStatusCase::running)}};
        f.rig.store->resetRows({ChatMessage::from(m)});
        QSignalSpy saved(f.links.get(), &TranscriptLinks::transcriptChanged);
        f.rig.sync->apply(
            envelope(0, EventPayload(EventType::taskUpdated, task(taskId, DelegationStatusCase::failed))));
        QCOMPARE(saved.size(), saves);
        QVERIFY(f.delegations->tasks().contains(taskId));
        const DelegationStatus shown = f.rig.store->messages().first().delegations.first().status;
        QCOMPARE(shown, DelegationStatus(saves ? DelegationStatusCase::failed : DelegationStatusCase::running));
    }
};

} // namespace tst_transcriptlinks

KOVS_TEST_GUILESS_MAIN(tst_transcriptlinks::TestTranscriptLinks);

#include "tst_transcriptlinks.moc"
