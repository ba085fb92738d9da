// The transcript's sync on its own: the order of live events (duplicates, gaps, events outside the
// conversation's sequence), repeated deltas, and the backoff between failed snapshots.

#include "conversationfixture.h"
#include "sendingrig.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace tst_transcriptsync {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using namespace kov::test;

class TestTranscriptSync : public QObject
{
    Q_OBJECT

private slots:
    // After a snapshot at sequence 5: the next sequence applies and moves the cursor, an old one is a
    // duplicate, one beyond the next asks for a snapshot, and a workspace event takes no part in the order.
    void sequencing_data()
    {
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<bool>("workspaceEvent");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<bool>("needsSnapshot");
        QTest::addColumn<int>("rows");
        QTest::newRow("next") << qint64(6) << false << qint64(6) << false << 2;
        QTest::newRow("duplicate") << qint64(5) << false << qint64(5) << false << 1;
        QTest::newRow("gap") << qint64(8) << false << qint64(5) << true << 1;
        QTest::newRow("workspace event beyond") << qint64(9) << true << qint64(5) << false << 1;
    }
    void sequencing()
    {
        QFETCH(qint64, sequence);
        QFETCH(bool, workspaceEvent);
        QFETCH(qint64, cursor);
        QFETCH(bool, needsSnapshot);
        QFETCH(int, rows);
        SendingRig rig;
        rig.make();
        rig.sync->apply(snapshot(5, {message(u"m1"_s, 5)}));
        QCOMPARE(rig.sync->resumeAfter(), std::optional<qint64>(5));
        QSignalSpy workspace(&rig.workspace, &WorkspaceEvents::routineUpdated);
        if (workspaceEvent)
            rig.sync->apply(envelope(sequence, EventPayload(EventType::routineUpdated, Routine())));
        else
            rig.sync->apply(envelope(sequence, EventPayload(EventType::messageCreated, message(u"m2"_s, sequence))));
        QCOMPARE(rig.sync->cursor(), cursor);
        QCOMPARE(rig.sync->needsSnapshot(), needsSnapshot);
        QCOMPARE(rig.store->messages().size(), rows);
        QCOMPARE(workspace.size(), workspaceEvent ? 1 : 0);
    }

    // A snapshot whose last sequence no event could follow (the top of the range, or below zero) gives no
    // place: the events after its newest row still apply, the first beyond it without a gap, with no
    // overflow on the way; one at the top of the range after a sound cursor is a gap like any other.
    void aSequenceWithNoPlaceAfterIt_data()
    {
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<bool>("needsSnapshot");
        QTest::addColumn<int>("rows");
        const qint64 top = std::numeric_limits<qint64>::max();
        QTest::newRow("top of the range, then the next event") << top << qint64(6) << qint64(6) << false << 2;
        QTest::newRow("top of the range, then one further on") << top << qint64(9) << qint64(9) << false << 2;
        QTest::newRow("top of the range, then its own row again") << top << qint64(5) << qint64(5) << false << 1;
        QTest::newRow("below zero, then the next event") << qint64(-1) << qint64(6) << qint64(6) << false << 2;
        QTest::newRow("a sound snapshot, then an event at the top of the range")
            << qint64(5) << top << qint64(5) << true << 1;
    }
    void aSequenceWithNoPlaceAfterIt()
    {
        QFETCH(qint64, last);
        QFETCH(qint64, sequence);
        QFETCH(qint64, cursor);
        QFETCH(bool, needsSnapshot);
        QFETCH(int, rows);
        SendingRig rig;
        rig.make();
        rig.sync->apply(snapshot(last, {message(u"m1"_s, 5)}));
        // A workspace event with a number of its own: it is compared with the cursor's next, which never
        // overflows.
        rig.sync->apply(envelope(3, EventPayload(EventType::routineUpdated, Routine())));
        rig.sync->apply(envelope(sequence, EventPayload(EventType::messageCreated, message(u"m2"_s, sequence))));
        QCOMPARE(rig.sync->cursor(), cursor);
        QCOMPARE(rig.sync->needsSnapshot(), needsSnapshot);
        QCOMPARE(rig.store->messages().size(), rows);
        // The conversation goes on: the event after it applies too.
        if (!needsSnapshot && sequence < std::numeric_limits<qint64>::max()) {
            rig.sync->apply(
                envelope(sequence + 1, EventPayload(EventType::messageCreated, message(u"m3"_s, sequence + 1))));
            QCOMPARE(rig.sync->cursor(), sequence + 1);
            QCOMPARE(rig.store->messages().size(), rows + 1);
        }
    }

    // A delta applies once, however often it comes; one for a row that never started asks for a snapshot.
    void deltas()
    {
        SendingRig rig;
        rig.make();
        rig.sync->apply(snapshot(1, {message(u"a1"_s, 1, MessageRole::assistant, u"He"_s, MessageStatus::streaming)}));
        rig.sync->apply(delta(2, u"a1"_s, u"llo"_s, u"evt_x"_s));
        rig.sync->apply(delta(3, u"a1"_s, u"llo"_s, u"evt_x"_s));
        QCOMPARE(rig.store->message(u"a1"_s)->content, u"Hello"_s);
        QVERIFY(!rig.sync->needsSnapshot());
        rig.sync->apply(delta(4, u"missing"_s, u"?"_s));
        QVERIFY(rig.sync->needsSnapshot());
    }

    // Failed snapshots wait for the backoff before another is asked for; one that succeeds ends the wait.
    void snapshotBackoff()
    {
        SendingRig rig;
        rig.make();
        QSignalSpy failed(rig.sync.get(), &TranscriptSync::failed);
        rig.api->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
        QVERIFY(!runTask(rig.sync->refresh({})));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(rig.sync->snapshotFailures(), 1);
        QVERIFY(!rig.sync->maySnapshot());
        rig.clock.advance(500ms);
        QVERIFY(rig.sync->maySnapshot());

        QSignalSpy refreshed(rig.sync.get(), &TranscriptSync::refreshed);
        rig.api->answer(u"snapshot"_s, snapshot(3, {message(u"m1"_s, 3)}));
        QVERIFY(runTask(rig.sync->refresh({})));
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(rig.sync->snapshotFailures(), 0);
        QVERIFY(rig.sync->hasBaseline());
        QCOMPARE(rig.sync->cursor(), 3);
    }
};

} // namespace tst_transcriptsync

KOVS_TEST_GUILESS_MAIN(tst_transcriptsync::TestTranscriptSync);
#include "tst_transcriptsync.moc"
