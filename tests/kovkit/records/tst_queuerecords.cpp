#include "core/coding.h"
#include "fixtures.h"
#include "records/queue.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_queuerecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject minimalSnapshotObject()
{
    return json(fixtureBytes(u"records/snapshot-minimal.json"_s)).toObject();
}

template <class T>
QByteArray reencoded(const QJsonValue &value)
{
    return Coding::encodeBytes(decode<T>(value));
}

QByteArray reencode(const QString &record, const QJsonValue &value)
{
    static const QMap<QString, std::function<QByteArray(const QJsonValue &)>> coders{
        {u"Receipt"_s, reencoded<Receipt>},
        {u"Submission"_s, reencoded<Submission>},
        {u"Steer"_s, reencoded<Steer>},
    };
    return coders.value(record)(value);
}

const QByteArray submission = R"({"id":"s","conversationId":"c","operationId":"o","content":"hi","status":"queued",)"
                              R"("queuedAt":"2026-10-01T00:00:00Z"})";
const QByteArray message = R"({"id":"m","conversationId":"c","role":"user","content":"","sequence":1,)"
                           R"("status":"complete","createdAt":"2026-10-01T00:00:00Z"})";

} // namespace

class TestQueueRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullSnapshot()
    {
        const Snapshot snapshot = roundTrip<Snapshot>(fixtureBytes(u"records/snapshot-full.json"_s));
        QCOMPARE(snapshot.conversation, (SnapshotConversation{u"conv_01"_s, u"kov_01"_s}));
        QCOMPARE(snapshot.lastSequence, 42);
        QVERIFY(snapshot.activeRun);
        QCOMPARE(snapshot.activeRun->id, u"run_01"_s);
        QCOMPARE(snapshot.activeText, std::optional(u"Looking at the open iss"_s));
        QCOMPARE(snapshot.queued.size(), 2);
        QCOMPARE(snapshot.queued.at(0).id, u"sub_02"_s);
        QCOMPARE(snapshot.queued.at(1).status, SubmissionStatus::started);
        QCOMPARE(snapshot.queued.at(1).runId, std::optional(u"run_03"_s));
        QCOMPARE(snapshot.pendingSteers.at(0).status, SteerStatus::applied);
        QVERIFY(snapshot.pendingSteers.at(0).appliedAt);
        QCOMPARE(snapshot.recentMessages.size(), 2);
        QCOMPARE(snapshot.recentMessages.at(1).status, MessageStatus::streaming);
    }

    void minimalSnapshot()
    {
        const Snapshot snapshot = roundTrip<Snapshot>(fixtureBytes(u"records/snapshot-minimal.json"_s));
        QVERIFY(!snapshot.activeRun && !snapshot.activeText);
        QCOMPARE(Coding::encodeBytes(snapshot),
                 QByteArray(R"({"conversation":{"id":"conv_01","kovId":"kov_01"},"lastSequence":0,)"
                            R"("pendingSteers":[],"queued":[],"recentMessages":[]})"));
    }

    void receipts()
    {
        const Receipt full = roundTrip<Receipt>(fixtureBytes(u"records/receipt-full.json"_s));
        QCOMPARE(full.status, ReceiptStatus::running);
        QCOMPARE(full.runId, std::optional(u"run_01"_s));
        QCOMPARE(full.queuePosition, std::optional<qint64>(0));
        QVERIFY(full.message && full.message->sequence == 43);

        const Receipt minimal = roundTrip<Receipt>(fixtureBytes(u"records/receipt-minimal.json"_s));
        QCOMPARE(minimal.status, ReceiptStatus::queued);
        QVERIFY(!minimal.runId && !minimal.queuePosition && !minimal.message);
        QCOMPARE(Coding::encodeBytes(minimal),
                 QByteArray(R"({"operationId":"op_02","status":"queued","submissionId":"sub_02"})"));
    }

    void snapshotFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the field written back; empty: left out; "fails"

        QByteArray withoutContent = submission;
        withoutContent.replace(R"("content":"hi",)", "");

        QTest::newRow("no pendingSteers") << u"pendingSteers"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("null queued") << u"queued"_s << QByteArray("null") << QByteArray("fails");
        QTest::newRow("recentMessages as object") << u"recentMessages"_s << QByteArray("{}") << QByteArray("fails");
        QTest::newRow("one bad submission fails all")
            << u"queued"_s << "[" + submission + "," + withoutContent + "]" << QByteArray("fails");
        QTest::newRow("one bad message fails all")
            << u"recentMessages"_s << "[" + message + R"(,{"id":"x"}])" << QByteArray("fails");
        QTest::newRow("steer with unknown status")
            << u"pendingSteers"_s
            << QByteArray(R"([{"id":"t","runId":"r","operationId":"o","content":"c","status":"held",)"
                          R"("createdAt":"2026-10-01T00:00:00Z"}])")
            << QByteArray(R"([{"content":"c","createdAt":"2026-10-01T00:00:00.000Z","id":"t","operationId":"o",)"
                          R"("runId":"r","status":"unknown"}])");
        QTest::newRow("conversation without kovId")
            << u"conversation"_s << QByteArray(R"({"id":"c"})") << QByteArray("fails");
        QTest::newRow("no lastSequence") << u"lastSequence"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("null activeRun") << u"activeRun"_s << QByteArray("null") << QByteArray();
        QTest::newRow("activeRun that does not decode")
            << u"activeRun"_s << QByteArray(R"({"id":"r","conversationId":"c"})") << QByteArray("fails");
        QTest::newRow("numeric activeText") << u"activeText"_s << QByteArray("5") << QByteArray("fails");
        QTest::newRow("empty activeText kept") << u"activeText"_s << QByteArray(R"("")") << QByteArray(R"("")");
    }

    void snapshotFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject input = with(minimalSnapshotObject(), key, value);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Snapshot>(input));
            return;
        }
        const Snapshot snapshot = decode<Snapshot>(input);
        const QJsonObject encoded = encode(snapshot).toObject();
        if (expected.isEmpty())
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<Snapshot>(encoded), snapshot);
    }

    void records_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // replaces the key of the base record; empty: removed
        QTest::addColumn<QByteArray>("expected"); // the field written back; empty: left out; "fails"

        const auto receipt = u"Receipt"_s;
        const auto sub = u"Submission"_s;
        const auto steer = u"Steer"_s;
        QTest::newRow("receipt: started is no receipt status")
            << receipt << u"status"_s << QByteArray(R"("started")") << QByteArray(R"("unknown")");
        QTest::newRow("receipt: unknown itself")
            << receipt << u"status"_s << QByteArray(R"("unknown")") << QByteArray(R"("unknown")");
        QTest::newRow("receipt: no submissionId")
            << receipt << u"submissionId"_s << QByteArray() << QByteArray("fails");
        QTest::newRow("receipt: queue position") << receipt << u"queuePosition"_s << QByteArray("2") << QByteArray("2");
        QTest::newRow("receipt: queue position as text")
            << receipt << u"queuePosition"_s << QByteArray(R"("2")") << QByteArray("fails");
        QTest::newRow("receipt: message that does not decode")
            << receipt << u"message"_s << QByteArray(R"({"id":"m"})") << QByteArray("fails");
        QTest::newRow("submission: withdrawn")
            << sub << u"status"_s << QByteArray(R"("withdrawn")") << QByteArray(R"("withdrawn")");
        QTest::newRow("submission: status in capitals")
            << sub << u"status"_s << QByteArray(R"("Queued")") << QByteArray(R"("unknown")");
        QTest::newRow("submission: null status") << sub << u"status"_s << QByteArray("null") << QByteArray("fails");
        QTest::newRow("submission: numeric status") << sub << u"status"_s << QByteArray("1") << QByteArray("fails");
        QTest::newRow("submission: no runId") << sub << u"runId"_s << QByteArray() << QByteArray();
        QTest::newRow("submission: null runId") << sub << u"runId"_s << QByteArray("null") << QByteArray();
        QTest::newRow("submission: runId") << sub << u"runId"_s << QByteArray(R"("r")") << QByteArray(R"("r")");
        QTest::newRow("submission: bad queuedAt")
            << sub << u"queuedAt"_s << QByteArray(R"("2026-10-01T00:00:00")") << QByteArray("fails");
        QTest::newRow("steer: discarded, never applied")
            << steer << u"status"_s << QByteArray(R"("discarded")") << QByteArray(R"("discarded")");
        QTest::newRow("steer: appliedAt") << steer << u"appliedAt"_s << QByteArray(R"("2026-10-01T00:00:01.5Z")")
                                          << QByteArray(R"("2026-10-01T00:00:01.500Z")");
        QTest::newRow("steer: appliedAt not a date")
            << steer << u"appliedAt"_s << QByteArray(R"("2026-10-01")") << QByteArray("fails");
        QTest::newRow("steer: no runId") << steer << u"runId"_s << QByteArray() << QByteArray("fails");
    }

    void records()
    {
        QFETCH(QString, record);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        static const QMap<QString, QByteArray> bases{
            {u"Receipt"_s, fixtureBytes(u"records/receipt-minimal.json"_s)},
            {u"Submission"_s, submission},
            {u"Steer"_s, R"({"id":"t","runId":"r","operationId":"o","content":"c","status":"pending",)"
                         R"("createdAt":"2026-10-01T00:00:00Z"})"},
        };
        const QJsonObject input = with(json(bases.value(record)).toObject(), key, value);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, reencode(record, input));
            return;
        }
        const QByteArray written = reencode(record, input);
        const QJsonObject encoded = json(written).toObject();
        if (expected.isEmpty())
            QVERIFY(!encoded.contains(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(reencode(record, encoded), written);
    }
};

} // namespace tst_queuerecords

KOVS_TEST_GUILESS_MAIN(tst_queuerecords::TestQueueRecords);
#include "tst_queuerecords.moc"
