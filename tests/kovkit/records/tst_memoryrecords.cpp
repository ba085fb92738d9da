#include "core/coding.h"
#include "fixtures.h"
#include "records/memory.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_memoryrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;

namespace {

QDateTime date(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

QJsonObject minimalRecord()
{
    return json(fixtureBytes(u"records/memory-minimal.json"_s)).toObject();
}

// The minimal record with some keys replaced; a value of "-" removes the key.
QJsonObject recordWith(const QList<std::pair<QString, QByteArray>> &changes)
{
    QJsonObject object = minimalRecord();
    for (const auto &[key, value] : changes) {
        if (value == "-")
            object.remove(key);
        else
            object.insert(key, json(value));
    }
    return object;
}

} // namespace

class TestMemoryRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullMemory()
    {
        const KovMemory memory = roundTrip<KovMemory>(fixtureBytes(u"records/memory-full.json"_s));
        QVERIFY(!memory.enabled);
        QCOMPARE(memory.budget, (MemoryBudget{20, 500, 4000}));
        QCOMPARE(memory.records.size(), 2);

        const MemoryRecord &first = memory.records.at(0);
        QCOMPARE(first, (MemoryRecord{u"mem_1"_s, u"ws_1"_s, u"kov_1"_s, MemoryScope::kov, u"Prefers short answers."_s,
                                      4, u"msg_9"_s, u"run_9"_s, date("2026-10-01T08:05:09.250Z"),
                                      date("2026-10-02T09:00:00Z"), date("2027-01-01T00:00:00Z")}));

        // A scope the client does not know is kept as unknown, and written so.
        const MemoryRecord &second = memory.records.at(1);
        QCOMPARE(second.scope, MemoryScope::unknown);
        QCOMPARE(second.updatedAt, second.createdAt);
        const QJsonObject encoded = encode(second).toObject();
        QCOMPARE(encoded.value("scope"_L1).toString(), u"unknown"_s);
    }

    void minimalRecordDefaults()
    {
        const MemoryRecord record = roundTrip<MemoryRecord>(fixtureBytes(u"records/memory-minimal.json"_s));
        QCOMPARE(record.workspaceId, QString());
        QCOMPARE(record.kovId, std::nullopt);
        QCOMPARE(record.scope, MemoryScope::workspace);
        QCOMPARE(record.updatedAt, record.createdAt);
        QCOMPARE(record.expiresAt, std::nullopt);
        QCOMPARE(Coding::encodeBytes(record),
                 QByteArray(R"({"content":"Uses metric units.","createdAt":"2026-10-01T00:00:00.000Z","id":"mem_3",)"
                            R"("scope":"workspace","updatedAt":"2026-10-01T00:00:00.000Z","version":1,)"
                            R"("workspaceId":""})"));
    }

    void scope_data()
    {
        QTest::addColumn<QByteArray>("kovId"); // "-": absent
        QTest::addColumn<QByteArray>("scope");
        QTest::addColumn<MemoryScope>("expected");

        QTest::newRow("kov id, no scope") << QByteArray(R"("k1")") << QByteArray("-") << MemoryScope::kov;
        QTest::newRow("kov id, scope null") << QByteArray(R"("k1")") << QByteArray("null") << MemoryScope::kov;
        QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << MemoryScope::workspace;
        QTest::newRow("kov id null, no scope") << QByteArray("null") << QByteArray("-") << MemoryScope::workspace;
        QTest::newRow("workspace scope with a kov id")
            << QByteArray(R"("k1")") << QByteArray(R"("workspace")") << MemoryScope::workspace;
        QTest::newRow("kov scope without a kov id") << QByteArray("-") << QByteArray(R"("kov")") << MemoryScope::kov;
        QTest::newRow("unknown text") << QByteArray("-") << QByteArray(R"("team")") << MemoryScope::unknown;
        QTest::newRow("the text unknown") << QByteArray("-") << QByteArray(R"("unknown")") << MemoryScope::unknown;
        QTest::newRow("capitals") << QByteArray("-") << QByteArray(R"("Kov")") << MemoryScope::unknown;
    }

    void scope()
    {
        QFETCH(QByteArray, kovId);
        QFETCH(QByteArray, scope);
        QFETCH(MemoryScope, expected);
        const MemoryRecord record = decode<MemoryRecord>(recordWith({{u"kovId"_s, kovId}, {u"scope"_s, scope}}));
        QCOMPARE(record.scope, expected);
        if (kovId.startsWith('"'))
            QCOMPARE(record.kovId, u"k1"_s);
        QCOMPARE(decode<MemoryRecord>(encode(record)), record);
    }

    void recordFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("no id") << u"id"_s << QByteArray("-");
        QTest::newRow("no content") << u"content"_s << QByteArray("-");
        QTest::newRow("content null") << u"content"_s << QByteArray("null");
        QTest::newRow("no version") << u"version"_s << QByteArray("-");
        QTest::newRow("version with a fraction") << u"version"_s << QByteArray("1.5");
        QTest::newRow("no createdAt") << u"createdAt"_s << QByteArray("-");
        QTest::newRow("scope as number") << u"scope"_s << QByteArray("1");
        QTest::newRow("kovId as number") << u"kovId"_s << QByteArray("1");
        QTest::newRow("workspaceId as number") << u"workspaceId"_s << QByteArray("1");
        QTest::newRow("expiresAt not a date") << u"expiresAt"_s << QByteArray(R"("soon")");
    }

    void recordFailures()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<MemoryRecord>(recordWith({{key, value}})));
    }

    void optionalDatesLeftOut()
    {
        const MemoryRecord record = decode<MemoryRecord>(
            recordWith({{u"expiresAt"_s, "null"}, {u"sourceRunId"_s, "null"}, {u"updatedAt"_s, "null"}}));
        QCOMPARE(record.expiresAt, std::nullopt);
        QCOMPARE(record.updatedAt, record.createdAt);
        const QJsonObject encoded = encode(record).toObject();
        QVERIFY(!encoded.contains("expiresAt"_L1));
        QVERIFY(!encoded.contains("sourceRunId"_L1));
        QVERIFY(!encoded.contains("kovId"_L1));
    }

    void scopeTexts()
    {
        QCOMPARE(enumFromWireText<MemoryScope>(u"team"), std::nullopt);
        QCOMPARE(enumFromWireText<MemoryScope>(u"unknown"), MemoryScope::unknown);
        QCOMPARE(wireText(MemoryScope::workspace), u"workspace"_s);
        QCOMPARE(allMemoryScopes, (std::array{MemoryScope::kov, MemoryScope::workspace, MemoryScope::unknown}));
    }

    void budgetsAndMemory_data()
    {
        QTest::addColumn<QByteArray>("input"); // a KovMemory
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("maxRecords");
        QTest::addColumn<qint64>("maxCharsPerRecord");
        QTest::addColumn<qint64>("maxInjectedChars");

        QTest::newRow("empty memory") << QByteArray("{}") << true << qint64(50) << qint64(2000) << qint64(8000);
        QTest::newRow("nulls") << QByteArray(R"({"enabled":null,"records":null,"budget":null})") << true << qint64(50)
                               << qint64(2000) << qint64(8000);
        QTest::newRow("memory off") << QByteArray(R"({"enabled":false})") << false << qint64(50) << qint64(2000)
                                    << qint64(8000);
        QTest::newRow("empty budget") << QByteArray(R"({"budget":{}})") << true << qint64(50) << qint64(2000)
                                      << qint64(8000);
        QTest::newRow("budget with one limit")
            << QByteArray(R"({"budget":{"maxRecords":10}})") << true << qint64(10) << qint64(2000) << qint64(8000);
        QTest::newRow("budget with a null limit")
            << QByteArray(R"({"budget":{"maxInjectedChars":null,"maxCharsPerRecord":3}})") << true << qint64(50)
            << qint64(3) << qint64(8000);
    }

    void budgetsAndMemory()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, enabled);
        QFETCH(qint64, maxRecords);
        QFETCH(qint64, maxCharsPerRecord);
        QFETCH(qint64, maxInjectedChars);
        const KovMemory memory = roundTrip<KovMemory>(input);
        QCOMPARE(memory.enabled, enabled);
        QVERIFY(memory.records.isEmpty());
        QCOMPARE(memory.budget, (MemoryBudget{maxRecords, maxCharsPerRecord, maxInjectedChars}));
        // Defaults are written like any value.
        QCOMPARE(encode(memory).toObject().keys(), (QStringList{u"budget"_s, u"enabled"_s, u"records"_s}));
    }

    void memoryFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("one bad record") << QByteArray(R"({"records":[{"id":"m"}]})");
        QTest::newRow("records not a list") << QByteArray(R"({"records":{}})");
        QTest::newRow("budget limit as text") << QByteArray(R"({"budget":{"maxRecords":"10"}})");
        QTest::newRow("enabled as text") << QByteArray(R"({"enabled":"yes"})");
    }

    void memoryFailures()
    {
        QFETCH(QByteArray, input);
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<KovMemory>(input));
    }

    void standardBudget()
    {
        QCOMPARE(MemoryBudget::standard, (MemoryBudget{50, 2000, 8000}));
        QCOMPARE(KovMemory{}.budget, MemoryBudget::standard);
    }

    void answers()
    {
        QCOMPARE(roundTrip<MemoryEnabled>(R"({"enabled":false})").enabled, false);
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<MemoryEnabled>("{}"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<MemoryEnabled>(R"({"enabled":null})"));

        QCOMPARE(roundTrip<MemoryConflict>("{}"), MemoryConflict{});
        QCOMPARE(Coding::encodeBytes(MemoryConflict{}), QByteArray(R"({"reason":"","recordIds":[]})"));
        QCOMPARE((roundTrip<MemoryConflict>(R"({"recordIds":["a","b"],"reason":"duplicate"})")),
                 (MemoryConflict{{u"a"_s, u"b"_s}, u"duplicate"_s}));
        QVERIFY(Coding::decodeBytes<MemoryConflictsResponse>("{}").conflicts.isEmpty());
        QCOMPARE(Coding::decodeBytes<MemoryConflictsResponse>(R"({"conflicts":[{"reason":"r"}]})").conflicts,
                 (QList<MemoryConflict>{{{}, u"r"_s}}));
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 Coding::decodeBytes<MemoryConflictsResponse>(R"({"conflicts":[{"reason":1}]})"));
    }

    void conflictBody()
    {
        const auto none = Coding::decodeBytes<MemoryConflictBody>(R"({"current":null})");
        QCOMPARE(none.current, std::nullopt);
        QCOMPARE(MemoryConflictError{none.current}, MemoryConflictError{});
        QCOMPARE(Coding::decodeBytes<MemoryConflictBody>("{}").current, std::nullopt);

        const auto body = Coding::decodeBytes<MemoryConflictBody>(QByteArray(R"({"current":)") +
                                                                  fixtureBytes(u"records/memory-minimal.json"_s) + '}');
        QVERIFY(body.current);
        QCOMPARE(body.current->id, u"mem_3"_s);
        QVERIFY(MemoryConflictError{body.current} != MemoryConflictError{});
    }
};

} // namespace tst_memoryrecords

KOVS_TEST_GUILESS_MAIN(tst_memoryrecords::TestMemoryRecords);
#include "tst_memoryrecords.moc"
