#include "fixtures.h"
#include "records/device.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_devicerecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

void fieldColumns()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");    // empty: the key is removed
    QTest::addColumn<QByteArray>("expected"); // "fails", empty for a key left out, else the written field
}

void fieldRow(const char *name, const char *key, const char *value, const char *expected)
{
    QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(value) << QByteArray(expected);
}

template <class T>
void checkField(const QJsonObject &base, const QString &key, const QByteArray &value, const QByteArray &expected)
{
    const QJsonObject object = with(base, key, value);
    if (expected == "fails") {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<T>(object));
        return;
    }
    const QJsonObject encoded = encode(decode<T>(object)).toObject();
    if (expected.isEmpty())
        QVERIFY2(!encoded.contains(key), qPrintable(key));
    else
        QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
}

} // namespace

class TestDeviceRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalFixtures()
    {
        const Device full = roundTrip<Device>(fixtureBytes(u"records/device-full.json"_s));
        QCOMPARE(full.platform, DevicePlatform::macos);
        QCOMPARE(full.environment, PushEnvironment::sandbox);
        QCOMPARE(full.preferences, (DevicePreferences{true, true}));
        QCOMPARE(full.updatedAt, Coding::parseDate(u"2026-10-01T08:00:00Z"));

        const Device minimal = roundTrip<Device>(fixtureBytes(u"records/device-minimal.json"_s));
        QCOMPARE(minimal.platform, DevicePlatform::unknown);
        QCOMPARE(minimal.environment, PushEnvironment::unknown);
        QCOMPARE(minimal.preferences, (DevicePreferences{false, false}));
        QCOMPARE(Coding::encodeBytes(minimal),
                 QByteArray(R"({"environment":"unknown","installationId":"inst_2","platform":"unknown",)"
                            R"("preferences":{"enabled":false,"showPreviews":false}})"));

        const Budget budget = roundTrip<Budget>(fixtureBytes(u"records/budget-full.json"_s));
        QCOMPARE(budget.dailySpendCeilingTokens, std::optional<qint64>(200000));
        QCOMPARE(budget.usedToday, 150000);
        QVERIFY(!budget.isExhausted());

        const Budget empty = roundTrip<Budget>(fixtureBytes(u"records/budget-minimal.json"_s));
        QCOMPARE(empty, Budget{});
        QVERIFY(!empty.isExhausted());
        QCOMPARE(Coding::encodeBytes(empty), QByteArray(R"({"usedToday":0})"));
    }

    void deviceFields_data()
    {
        fieldColumns();
        fieldRow("unknown platform", "platform", R"("linux")", R"("unknown")");
        fieldRow("platform a number", "platform", "1", "fails");
        fieldRow("environment in another case", "environment", R"("Production")", R"("unknown")");
        fieldRow("environment null", "environment", "null", R"("unknown")");
        fieldRow("environment a flag", "environment", "true", "fails");
        fieldRow("preferences a text", "preferences", R"("on")", R"({"enabled":false,"showPreviews":false})");
        fieldRow("preferences with a bad flag", "preferences", R"({"enabled":"yes","showPreviews":true})",
                 R"({"enabled":false,"showPreviews":false})");
        fieldRow("preferences with one flag", "preferences", R"({"enabled":true})",
                 R"({"enabled":true,"showPreviews":false})");
        fieldRow("updated not a date", "updatedAt", R"("2026-10-01")", "");
        fieldRow("installation id absent", "installationId", "", "fails");
        fieldRow("installation id a number", "installationId", "3", "fails");
    }

    void deviceFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        checkField<Device>(json(fixtureBytes(u"records/device-full.json"_s)).toObject(), key, value, expected);
    }

    void preferencesAloneAreStrict()
    {
        QCOMPARE(decode<DevicePreferences>(json("{}")), (DevicePreferences{false, false}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<DevicePreferences>(json(R"({"enabled":"yes"})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<DevicePreferences>(json(R"("on")")));
    }

    void enumerations()
    {
        QCOMPARE(enumFromWireText<DevicePlatform>(u"unknown"), std::optional(DevicePlatform::unknown));
        QCOMPARE(enumFromWireText<DevicePlatform>(u"iOS"), std::nullopt);
        QCOMPARE(enumFromWireText<PushEnvironment>(u"production"), std::optional(PushEnvironment::production));
        QCOMPARE(decode<DevicePlatform>(QJsonValue(u"ios"_s)), DevicePlatform::ios);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<PushEnvironment>(QJsonValue(3)));
        QCOMPARE(wireText(currentDevicePlatform), u"macos"_s);
        QCOMPARE(wireText(currentPushEnvironment), u"production"_s);
    }

    void budgetFields_data()
    {
        fieldColumns();
        fieldRow("ceiling a text", "dailySpendCeilingTokens", R"("lots")", "");
        fieldRow("ceiling with a fraction", "dailySpendCeilingTokens", "2.5", "");
        fieldRow("ceiling negative kept", "dailySpendCeilingTokens", "-1", "-1");
        fieldRow("used a text", "usedToday", R"("5")", "fails");
        fieldRow("used absent", "usedToday", "", "0");
        fieldRow("reset not a date", "resetsAt", R"("midnight")", "");
    }

    void budgetFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        checkField<Budget>(json(fixtureBytes(u"records/budget-full.json"_s)).toObject(), key, value, expected);
    }

    void exhausted_data()
    {
        QTest::addColumn<std::optional<qint64>>("ceiling");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<bool>("exhausted");
        QTest::newRow("no ceiling") << std::optional<qint64>() << qint64(1000000) << false;
        QTest::newRow("ceiling 0") << std::optional<qint64>(0) << qint64(0) << true;
        QTest::newRow("below") << std::optional<qint64>(10) << qint64(9) << false;
        QTest::newRow("at") << std::optional<qint64>(10) << qint64(10) << true;
        QTest::newRow("above") << std::optional<qint64>(10) << qint64(12) << true;
        QTest::newRow("negative use") << std::optional<qint64>(0) << qint64(-5) << false;
    }

    void exhausted()
    {
        QFETCH(std::optional<qint64>, ceiling);
        QFETCH(qint64, used);
        QFETCH(bool, exhausted);
        QCOMPARE((Budget{ceiling, used, std::nullopt}).isExhausted(), exhausted);
    }
};

} // namespace tst_devicerecords

KOVS_TEST_GUILESS_MAIN(tst_devicerecords::TestDeviceRecords);
#include "tst_devicerecords.moc"
