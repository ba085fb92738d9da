// The outbox and the run controls on their own: what each answer of the service leaves in the composer, the
// pending operation and the queue, and what they ask of their conversation.

#include "conversation/outbox.h"
#include "conversation/runcontrols.h"
#include "conversationfixture.h"
#include "sendingrig.h"
#include "testmain.h"

#include <QTest>

namespace tst_outbox {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Submission queued(const QString &id, const QString &content)
{
    return submission(id, u"op_q"_s, 1, content);
}

// What happens between a send lost on its way and the end of the backoff.
enum class Meanwhile { nothing, connectionDown, connectionDrops, composerChanges, sentByHand, lostAgain };

} // namespace

class TestOutbox : public QObject
{
    Q_OBJECT

private slots:
    // A refusal gives the text back to the composer; an answer that may come after the service stored the
    // message keeps it, under its operation id, until a snapshot tells; a full queue or a working run is
    // looked at again before it is said. One lost on its way keeps its row, under its operation id, and leaves
    // the composer empty.
    void refusedSends_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("pendingKept");
        QTest::addColumn<int>("reports");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<int>("snapshotRequests");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("rows");
        // What a restart would find in the composer: the text sent stays stored while it may come back.
        QTest::addColumn<QString>("stored");
        QTest::newRow("network") << APIError::network(u"down"_s) << QString() << true << 1 << 0 << 0 << QString()
                                 << QStringList{u"local-op_1"_s} << QString();
        QTest::newRow("unreadable") << APIError::decoding(u"garbled"_s) << QString() << true << 1 << 0 << 1 << QString()
                                    << QStringList() << u"hello"_s;
        QTest::newRow("service failed") << serverError(APIErrorCode::internal, 503) << QString() << true << 1 << 0 << 1
                                        << QString() << QStringList() << u"hello"_s;
        QTest::newRow("queue full") << serverError(APIErrorCode::limitReached, 409) << u"hello"_s << false << 0 << 1
                                    << 0 << RunControls::queueFullText() << QStringList() << u"hello"_s;
        QTest::newRow("run active") << serverError(APIErrorCode::runActive, 409) << u"hello"_s << false << 0 << 1 << 0
                                    << serverError(APIErrorCode::runActive, 409).userMessage() << QStringList()
                                    << u"hello"_s;
        QTest::newRow("refused") << serverError(APIErrorCode::validationFailed, 422) << u"hello"_s << false << 1 << 0
                                 << 0 << QString() << QStringList() << u"hello"_s;
    }
    void refusedSends()
    {
        QFETCH(APIError, error);
        QFETCH(QString, draft);
        QFETCH(bool, pendingKept);
        QFETCH(int, reports);
        QFETCH(int, reloads);
        QFETCH(int, snapshotRequests);
        QFETCH(QString, shown);
        QFETCH(QStringList, rows);
        QFETCH(QString, stored);
        SendingRig rig;
        rig.make();
        rig.draft->setText(u"hello"_s);
        rig.api->fail(u"submit"_s, error);
        runTask(rig.outbox->awaitSend());
        QCOMPARE(rig.draft->text(), draft);
        QCOMPARE(rig.outbox->pendingOperation().has_value(), pendingKept);
        QCOMPARE(rig.cache.pendingOperation(u"conv_1"_s).has_value(), pendingKept);
        QCOMPARE(rig.host.reports.size(), reports);
        QCOMPARE(rig.host.reloads, reloads);
        QCOMPARE(rig.host.snapshotRequests, snapshotRequests);
        QCOMPARE(rig.host.error.value_or(QString()), shown);
        QVERIFY(!rig.outbox->isSending());
        QStringList left;
        for (const ChatMessage &row : rig.store->messages())
            left.append(row.id);
        QCOMPARE(left, rows);
        drainEventLoop();
        QCOMPARE(rig.cache.draft(u"conv_1"_s), stored);
    }

    // What the receipt says: a working run becomes the active one (read when not known), a queued message
    // joins the queue, an unknown state asks for a snapshot.
    void receipts_data()
    {
        QTest::addColumn<ReceiptStatus>("status");
        QTest::addColumn<QString>("activeRun");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QStringList>("synced");
        QTest::addColumn<int>("snapshotsNeeded");
        QTest::newRow("running") << ReceiptStatus::running << u"run_1"_s << 0 << QStringList{u"run_1"_s} << 0;
        QTest::newRow("queued") << ReceiptStatus::queued << QString() << 1 << QStringList() << 0;
        QTest::newRow("unknown") << ReceiptStatus::unknown << QString() << 0 << QStringList() << 1;
    }
    void receipts()
    {
        QFETCH(ReceiptStatus, status);
        QFETCH(QString, activeRun);
        QFETCH(int, queued);
        QFETCH(QStringList, synced);
        QFETCH(int, snapshotsNeeded);
        SendingRig rig;
        rig.make();
        rig.draft->setText(u"hello"_s);
        rig.api->answer(u"submit"_s,
                        receipt(status, status == ReceiptStatus::running ? std::optional(u"run_1"_s) : std::nullopt));
        runTask(rig.outbox->awaitSend());
        QCOMPARE(rig.store->activeRunId().value_or(QString()), activeRun);
        QCOMPARE(rig.controls->queue().size(), queued);
        QCOMPARE(rig.host.synced, synced);
        QCOMPARE(rig.host.snapshotsNeeded, snapshotsNeeded);
        QCOMPARE(rig.draft->text(), QString());
        QVERIFY(!rig.outbox->pendingOperation());
        QCOMPARE(rig.host.saves, 1);
    }

    // A message whose answer could not be read waits for a snapshot: one that shows it under its operation
    // id settles it; one that does not gives the text back, still under its id.
    void snapshotSettlesAnUnreadableAnswer_data()
    {
        QTest::addColumn<QString>("shows");
        QTest::addColumn<bool>("pendingKept");
        QTest::addColumn<QString>("draft");
        QTest::newRow("as the working run") << u"run"_s << false << QString();
        QTest::newRow("in the queue") << u"queue"_s << false << QString();
        QTest::newRow("nowhere") << QString() << true << u"hello"_s;
    }
    void snapshotSettlesAnUnreadableAnswer()
    {
        QFETCH(QString, shows);
        QFETCH(bool, pendingKept);
        QFETCH(QString, draft);
        SendingRig rig;
        rig.make();
        rig.draft->setText(u"hello"_s);
        rig.api->fail(u"submit"_s, APIError::decoding(u"garbled"_s));
        runTask(rig.outbox->awaitSend());
        QCOMPARE(rig.outbox->pendingOperation()->operationId, u"op_1"_s);

        Snapshot s = snapshot(4, {});
        if (shows == u"run"_s)
            s.activeRun = run(u"run_1"_s, RunStatus::running, u"op_1"_s);
        else if (shows == u"queue"_s)
            s.queued = {submission(u"sub_1"_s, u"op_1"_s, 1, u"hello"_s)};
        rig.outbox->takeSnapshot(s);
        QCOMPARE(rig.outbox->pendingOperation().has_value(), pendingKept);
        QCOMPARE(rig.draft->text(), draft);

        // Sent again, it is the same message.
        if (pendingKept) {
            rig.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            runTask(rig.outbox->awaitSend());
            QCOMPARE(rig.api->callsOf(u"submit"_s).last().arguments.value(u"operationId"_s).toString(), u"op_1"_s);
        }
    }

    // A message with files left from the last session shows as not sent and goes out again, with its files
    // and under its id, when the connection is back.
    void unsentMessageGoesWhenTheConnectionIsBack()
    {
        SendingRig rig;
        PendingOperation left;
        left.operationId = u"op_left"_s;
        left.content = u"see attached"_s;
        left.attachments = QList<QString>{u"file_1"_s};
        rig.cache.setPendingOperation(left, u"conv_1"_s);
        rig.make();
        QVERIFY(rig.outbox->hasUnsentMessage());
        QCOMPARE(rig.outbox->unsentMessageId(), u"local-op_left"_s);
        QCOMPARE(rig.host.error, std::optional(Outbox::unsentSentence()));
        QCOMPARE(rig.store->messages().size(), 1);

        rig.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        rig.outbox->connectionBack();
        drainEventLoop();
        const QList<FakeAPIBase::Call> submits = rig.api->callsOf(u"submit"_s);
        QCOMPARE(submits.size(), 1);
        QCOMPARE(submits.first().arguments.value(u"operationId"_s).toString(), u"op_left"_s);
        QCOMPARE(submits.first().arguments.value(u"attachments"_s).toArray().size(), 1);
        QVERIFY(!rig.outbox->hasUnsentMessage());
        QVERIFY(rig.store->messages().isEmpty());
    }

    // A send lost on its way keeps its own row and goes again by itself, under its id: after the backoff
    // (growing with each send lost) while the live connection stays up, else when the connection is back. What
    // the user types meanwhile stays in the composer as typed; sent, it goes after the lost one, under an id of
    // its own.
    void aLostSendGoesAgainByItself_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QStringList>("afterBackoff");
        QTest::addColumn<bool>("waitsForConnection");
        const QString first = u"op_1"_s;
        QTest::newRow("nothing") << Meanwhile::nothing << true << QStringList{first, first} << false;
        QTest::newRow("the connection was down") << Meanwhile::connectionDown << false << QStringList{first} << true;
        QTest::newRow("the connection drops") << Meanwhile::connectionDrops << true << QStringList{first} << true;
        QTest::newRow("the composer changes")
            << Meanwhile::composerChanges << true << QStringList{first, first} << false;
        QTest::newRow("another message sent")
            << Meanwhile::sentByHand << false << QStringList{first, first, u"op_2"_s} << false;
        QTest::newRow("lost again") << Meanwhile::lostAgain << true << QStringList{first, first, first} << false;
    }
    void aLostSendGoesAgainByItself()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, waits);
        QFETCH(QStringList, afterBackoff);
        QFETCH(bool, waitsForConnection);
        using std::chrono::milliseconds;
        SendingRig rig;
        rig.make();
        rig.host.connected = meanwhile != Meanwhile::connectionDown;
        rig.draft->setText(u"hello"_s);
        rig.api->fail(u"submit"_s, APIError::network(u"reset"_s));
        runTask(rig.outbox->awaitSend());
        // It stands in its own row, not in the composer.
        QCOMPARE(rig.draft->text(), QString());
        QVERIFY(rig.store->message(u"local-op_1"_s) && rig.store->message(u"local-op_1"_s)->isPending);
        QCOMPARE(rig.outbox->pendingSend(),
                 meanwhile == Meanwhile::connectionDown ? PendingSend::whenConnected : PendingSend::triedAgain);

        QString typed;
        switch (meanwhile) {
        case Meanwhile::connectionDrops: rig.host.connected = false; break;
        case Meanwhile::composerChanges:
            typed = u"hello there"_s;
            rig.draft->setText(typed);
            break;
        case Meanwhile::sentByHand:
            // The lost one goes first, then what was typed.
            rig.draft->setText(u"and then"_s);
            rig.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            rig.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            runTask(rig.outbox->awaitSend());
            break;
        case Meanwhile::lostAgain:
            rig.api->fail(u"submit"_s, APIError::network(u"reset"_s));
            rig.clock.advance(milliseconds(500));
            QTRY_COMPARE(rig.api->callCount(u"submit"_s), 2);
            QTRY_VERIFY(!rig.outbox->isSending());
            QCOMPARE(rig.outbox->pendingSend(), PendingSend::triedAgain);
            break;
        default: break;
        }
        QCOMPARE(rig.outbox->hasPendingSend(), meanwhile != Meanwhile::sentByHand);
        QCOMPARE(rig.draft->text(), typed);
        const milliseconds backoff(meanwhile == Meanwhile::lostAgain ? 1000 : 500);
        if (waits)
            QCOMPARE(rig.clock.requestedSleeps().last(), backoff);
        rig.api->answer(u"submit"_s, receipt(ReceiptStatus::queued));
        rig.clock.advance(backoff);
        drainEventLoop();
        const auto sent = [&rig] {
            QStringList ids;
            for (const FakeAPIBase::Call &call : rig.api->callsOf(u"submit"_s))
                ids.append(call.arguments.value(u"operationId"_s).toString());
            return ids;
        };
        QCOMPARE(sent(), afterBackoff);
        QCOMPARE(rig.outbox->pendingSend(), waitsForConnection ? PendingSend::whenConnected : PendingSend::none);
        if (waitsForConnection) {
            rig.host.connected = true;
            rig.outbox->connectionBack();
            drainEventLoop();
            QCOMPARE(sent(), afterBackoff + QStringList{u"op_1"_s});
        }
        for (const FakeAPIBase::Call &call : rig.api->callsOf(u"submit"_s))
            QCOMPARE(call.arguments.value(u"content"_s).toString(),
                     call.arguments.value(u"operationId"_s).toString() == u"op_1"_s ? u"hello"_s : u"and then"_s);
        QVERIFY(!rig.outbox->hasPendingSend());
        QVERIFY(!rig.store->message(u"local-op_1"_s));
        QCOMPARE(rig.draft->text(), typed);
    }

    // Steering: a run that already finished is looked at again and said; a failure of the connection keeps
    // the steer under its id for the next try; the text comes back to the composer unless it was taken.
    void steering_data()
    {
        QTest::addColumn<std::optional<APIError>>("error");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("pendingKept");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<int>("reports");
        QTest::newRow("taken") << std::optional<APIError>() << QString() << false << 0 << 0;
        QTest::newRow("network") << std::optional(APIError::network(u"down"_s)) << u"faster"_s << true << 0 << 1;
        QTest::newRow("run gone") << std::optional(serverError(APIErrorCode::notFound, 404)) << u"faster"_s << false
                                  << 1 << 0;
        QTest::newRow("refused") << std::optional(serverError(APIErrorCode::validationFailed, 422)) << u"faster"_s
                                 << false << 0 << 1;
    }
    void steering()
    {
        QFETCH(std::optional<APIError>, error);
        QFETCH(QString, draft);
        QFETCH(bool, pendingKept);
        QFETCH(int, reloads);
        QFETCH(int, reports);
        SendingRig rig;
        rig.make();
        rig.store->takeRun(run(u"run_1"_s, RunStatus::running), true);
        rig.draft->setText(u"faster"_s);
        QVERIFY(rig.controls->canSteer());
        if (error)
            rig.api->fail(u"steer"_s, *error);
        else
            rig.api->answer(u"steer"_s, steerRecord(u"st_1"_s, u"run_1"_s, SteerStatus::pending, 1));
        runTask(rig.controls->awaitSteer());
        QCOMPARE(rig.draft->text(), draft);
        QCOMPARE(rig.controls->pendingSteer().has_value(), pendingKept);
        QCOMPARE(rig.controls->steers().size(), error ? 0 : 1);
        QCOMPARE(rig.host.reloads, reloads);
        QCOMPARE(rig.host.reports.size(), reports);
        QVERIFY(!rig.controls->isSteering());
    }

    // Withdrawing: a message this app queued comes back to the composer; one that already started is
    // looked at again; one the service no longer has leaves the queue.
    void withdrawing_data()
    {
        QTest::addColumn<std::optional<APIError>>("error");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<bool>("said");
        QTest::newRow("withdrawn") << std::optional<APIError>() << 0 << 0 << false;
        QTest::newRow("already started") << std::optional(serverError(APIErrorCode::conflict, 409)) << 1 << 1 << true;
        QTest::newRow("gone") << std::optional(serverError(APIErrorCode::notFound, 404)) << 0 << 0 << false;
    }
    void withdrawing()
    {
        QFETCH(std::optional<APIError>, error);
        QFETCH(int, left);
        QFETCH(int, reloads);
        QFETCH(bool, said);
        SendingRig rig;
        rig.make();
        const Submission waiting = queued(u"sub_1"_s, u"later please"_s);
        rig.controls->takeQueued(waiting);
        rig.controls->own(waiting.id);
        if (error)
            rig.api->fail(u"withdrawSubmission"_s, *error);
        else
            rig.api->succeed(u"withdrawSubmission"_s);
        runTask(rig.controls->awaitWithdraw(waiting));
        QCOMPARE(rig.controls->queue().size(), left);
        QCOMPARE(rig.host.reloads, reloads);
        QCOMPARE(rig.host.error.has_value(), said);
        QCOMPARE(rig.draft->text(), error ? QString() : u"later please"_s);
    }
};

} // namespace tst_outbox

KOVS_TEST_GUILESS_MAIN(tst_outbox::TestOutbox);
#include "tst_outbox.moc"
