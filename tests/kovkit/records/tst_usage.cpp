#include "fixtures.h"
#include "records/usage.h"
#include "roundtrip.h"
#include "testmain.h"
#include "usage/usagetexts.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

namespace tst_usage {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QDateTime utc(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

McpUsageItem item(const char *id, const char *name, qint64 calls, qint64 durationMs)
{
    return {QString::fromLatin1(id), QString::fromUtf8(name), calls, durationMs};
}

} // namespace

class TestUsage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone already in the next day for most of the world's evening: day and month texts must not
        // follow the machine's zone.
        qputenv("TZ", "Pacific/Kiritimati");
    }

    void fullAndMinimalFixtures()
    {
        const UsageSummary full = roundTrip<UsageSummary>(fixtureBytes(u"records/usage-summary-full.json"_s));
        QCOMPARE(full.period, (UsagePeriod{utc("2025-03-01T00:00:00Z"), utc("2025-03-31T23:59:59.999Z")}));
        QCOMPARE(full.costUsd, 12.5);
        QCOMPARE(full.steps, 42);
        QCOMPARE(full.byModel, (QList<ModelUsage>{{u"vendor/model-large"_s, 10, 120000, 8000}}));
        QCOMPARE(full.byKov, (QList<KovUsage>{{u"kov_1"_s, u"Writer"_s, 2.5}, {u"kov_2"_s, QString(), 10}}));
        QCOMPARE(full.byFeature.last().feature.rawValue(), u"voice"_s);
        QVERIFY(full.mcp);
        QCOMPARE(full.mcp->calls, 4);
        QCOMPARE(full.mcp->durationMs, 1200);
        QCOMPARE(full.mcp->byConnection, (QList<McpUsageItem>{item("conn_1", "Server", 3, 900)}));
        QCOMPARE(full.mcp->byKov, (QList<McpUsageItem>{item("kov_1", "Writer", 1, 300)}));

        const UsageSummary minimal = roundTrip<UsageSummary>(fixtureBytes(u"records/usage-summary-minimal.json"_s));
        QCOMPARE(minimal, UsageSummary{});
        QCOMPARE(Coding::encodeBytes(minimal),
                 QByteArray(R"({"byFeature":[],"byKov":[],"byModel":[],"costUsd":0,"period":{},"steps":0})"));

        const RunUsageResponse run = roundTrip<RunUsageResponse>(fixtureBytes(u"records/run-usage-full.json"_s));
        QCOMPARE(run.steps.size(), 3);
        const StepUsage &escalated = run.steps.at(1);
        QCOMPARE(escalated.tier, ModelTier(ModelTierCase::large));
        QCOMPARE(escalated.escalatedFrom, std::optional(u"vendor/model-small"_s));
        QCOMPARE(escalated.priceVersion, std::optional(u"3"_s));
        QVERIFY(!escalated.charged);
        QCOMPARE(escalated.id(), u"run_1#2#vendor/model-large"_s);
        StepUsage bare;
        bare.model = u"vendor/model-small"_s;
        QCOMPARE(run.steps.at(2), bare);
        QVERIFY(bare.tier.isOther() && bare.tier.rawValue().isEmpty());
        QVERIFY(bare.charged);
    }

    // Each row changes one key of {"model":"m"}; only "model" can fail the step.
    void stepFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // re-encoded field; empty: left out; "fails": the step fails

        const auto row = [](const char *name, const char *key, const char *value, const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(value) << QByteArray(expected);
        };
        row("model absent", "model", "", "fails");
        row("model a number", "model", "3", "fails");
        row("charged absent", "charged", "", "true");
        row("charged a text", "charged", R"("no")", "true");
        row("charged false", "charged", "false", "false");
        row("tier absent: other with empty text", "tier", "", R"("")");
        row("tier a number", "tier", "1", R"("")");
        row("tier unknown kept", "tier", R"("medium")", R"("medium")");
        row("price version a number", "priceVersion", "3", R"("3")");
        row("price version a fraction", "priceVersion", "1.5", R"("1.5")");
        row("price version a text", "priceVersion", R"("2025-01")", R"("2025-01")");
        row("price version a flag", "priceVersion", "false", "");
        row("step a text", "step", R"("2")", "0");
        row("tokens a fraction", "inputTokens", "1.5", "0");
        row("cost a text", "costUsd", R"("0.1")", "0");
        row("escalated from a number", "escalatedFrom", "4", "");
        row("run id null", "runId", "null", R"("")");
    }

    void stepFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QJsonObject object = with(json(R"({"model":"m"})").toObject(), key, value);
        if (expected == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<StepUsage>(object));
            // Inside the run's list the step is only skipped.
            QCOMPARE(decode<RunUsageResponse>(QJsonObject{{u"steps"_s, QJsonArray{object, json(R"({"model":"m"})")}}})
                         .steps.size(),
                     1);
            return;
        }
        const StepUsage step = decode<StepUsage>(object);
        const QJsonObject encoded = encode(step).toObject();
        if (expected.isEmpty())
            QVERIFY2(!encoded.contains(key), qPrintable(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<StepUsage>(encoded), step);
    }

    void identities()
    {
        StepUsage step;
        step.runId = u"r1"_s;
        step.step = 2;
        step.model = u"m"_s;
        QCOMPARE(step.id(), u"r1#2#m"_s);
        QCOMPARE((FeatureUsage{UsageFeature::fromRawValue(u"voice"_s), 0}).id(), u"voice"_s);
        QCOMPARE((FeatureUsage{UsageFeatureCase::connectors, 0}).id(), u"connectors"_s);
        QCOMPARE((KovUsage{u"k1"_s, u"Writer"_s, 0}).id(), u"k1"_s);
        QCOMPARE((ModelUsage{u"vendor/m"_s, 0, 0, 0}).id(), u"vendor/m"_s);
    }

    void period_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        QTest::newRow("bare day") << QByteArray(R"("2025-03-01")") << std::optional(utc("2025-03-01T00:00:00Z"));
        QTest::newRow("date and time") << QByteArray(R"("2025-03-01T10:30:00.500Z")")
                                       << std::optional(utc("2025-03-01T10:30:00.500Z"));
        QTest::newRow("a word") << QByteArray(R"("March")") << std::optional<QDateTime>();
        QTest::newRow("a number") << QByteArray("20250301") << std::optional<QDateTime>();
        QTest::newRow("another day order") << QByteArray(R"("01.03.2025")") << std::optional<QDateTime>();
        QTest::newRow("no such day") << QByteArray(R"("2025-02-30")") << std::optional<QDateTime>();
        QTest::newRow("day with blanks") << QByteArray(R"(" 2025-03-01")") << std::optional<QDateTime>();
        QTest::newRow("missing") << QByteArray() << std::optional<QDateTime>();
    }

    void period()
    {
        QFETCH(QByteArray, start);
        QFETCH(std::optional<QDateTime>, expected);
        const UsagePeriod period = decode<UsagePeriod>(with(QJsonObject(), u"start"_s, start));
        QCOMPARE(period.start, expected);
        QCOMPARE(period.end, std::nullopt);
        QCOMPARE(decode<UsagePeriod>(encode(period)), period);
    }

    void summaryFallbacks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected"); // the re-encoded field, or empty when it is left out

        QTest::newRow("steps a count") << u"steps"_s << QByteArray("7") << QByteArray("7");
        QTest::newRow("steps a text") << u"steps"_s << QByteArray(R"("7")") << QByteArray("0");
        QTest::newRow("steps a fraction") << u"steps"_s << QByteArray("7.5") << QByteArray("0");
        QTest::newRow("steps a list: readable ones counted")
            << u"steps"_s << QByteArray(R"([{"model":"a"},{"step":2},{"model":"b"}])") << QByteArray("2");
        QTest::newRow("period not an object") << u"period"_s << QByteArray(R"("2025-03")") << QByteArray("{}");
        QTest::newRow("mcp a text") << u"mcp"_s << QByteArray(R"("none")") << QByteArray();
        QTest::newRow("mcp empty") << u"mcp"_s << QByteArray("{}")
                                   << QByteArray(R"({"byConnection":[],"byKov":[],"calls":0,"durationMs":0})");
        QTest::newRow("model row without model skipped")
            << u"byModel"_s << QByteArray(R"([{"costUsd":1},{"model":"m","costUsd":2}])")
            << QByteArray(R"([{"costUsd":2,"inputTokens":0,"model":"m","outputTokens":0}])");
        QTest::newRow("feature a number skipped")
            << u"byFeature"_s << QByteArray(R"([{"feature":3},{"feature":"voice"}])")
            << QByteArray(R"([{"costUsd":0,"feature":"voice"}])");
        QTest::newRow("kov list not a list") << u"byKov"_s << QByteArray(R"({"kovId":"k"})") << QByteArray("[]");
    }

    void summaryFallbacks()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const UsageSummary summary = decode<UsageSummary>(with(json(R"({"costUsd":1.5})").toObject(), key, value));
        QCOMPARE(summary.costUsd, 1.5); // the rest of the summary is kept
        const QJsonObject encoded = encode(summary).toObject();
        if (expected.isEmpty())
            QVERIFY2(!encoded.contains(key), qPrintable(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
    }

    void mcpEntries_data()
    {
        QTest::addColumn<QByteArray>("mcp");
        QTest::addColumn<QList<McpUsageItem>>("byConnection");
        QTest::addColumn<QList<McpUsageItem>>("byKov");

        QTest::newRow("display name preferred for servers")
            << QByteArray(R"({"byConnection":[{"connectionId":"c1","name":"srv","displayName":"Server","calls":3}]})")
            << QList{item("c1", "Server", 3, 0)} << QList<McpUsageItem>();
        QTest::newRow("server name when no display name")
            << QByteArray(R"({"byConnection":[{"connectionId":"c1","name":"srv","durationMs":5}]})")
            << QList{item("c1", "srv", 0, 5)} << QList<McpUsageItem>();
        QTest::newRow("entry without its id dropped")
            << QByteArray(R"({"byConnection":[{"kovId":"k1","name":"x"},{"connectionId":"c2"}],)"
                          R"("byKov":[{"connectionId":"c1"},{"kovId":"k1","displayName":"Writer"}]})")
            << QList{item("c2", "", 0, 0)} << QList{item("k1", "", 0, 0)};
        QTest::newRow("entry with a bad type skipped")
            << QByteArray(R"({"byConnection":[{"connectionId":"c1","calls":"3"},{"connectionId":"c2","calls":1}]})")
            << QList{item("c2", "", 1, 0)} << QList<McpUsageItem>();
        QTest::newRow("lists not lists") << QByteArray(R"({"byConnection":{},"byKov":"k"})") << QList<McpUsageItem>()
                                         << QList<McpUsageItem>();
    }

    void mcpEntries()
    {
        QFETCH(QByteArray, mcp);
        QFETCH(QList<McpUsageItem>, byConnection);
        QFETCH(QList<McpUsageItem>, byKov);
        const McpUsage usage = decode<McpUsage>(json(mcp));
        QCOMPARE(usage.byConnection, byConnection);
        QCOMPARE(usage.byKov, byKov);
        // Written in the entry form, the lists read back unchanged.
        QCOMPARE(decode<McpUsage>(encode(usage)), usage);
    }

    void mcpItemAloneIsStrict()
    {
        QCOMPARE(decode<McpUsageItem>(json(R"({"id":"c1","name":"Server","calls":3,"durationMs":9})")),
                 item("c1", "Server", 3, 9));
        for (const QByteArray text :
             {R"({"id":"c1","name":"Server","calls":3})", R"({"id":"c1","name":"Server","calls":"3","durationMs":9})",
              R"({"id":"c1","name":null,"calls":3,"durationMs":9})"})
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<McpUsageItem>(json(text)));
    }

    void features_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("label");
        QTest::newRow("chat") << u"chat"_s << true << u"Chat"_s;
        QTest::newRow("files") << u"files"_s << true << u"Files"_s;
        QTest::newRow("connectors") << u"connectors"_s << true << u"Connected apps"_s;
        QTest::newRow("routines") << u"routines"_s << true << u"Routines"_s;
        QTest::newRow("delegation") << u"delegation"_s << true << u"Work for other Kovs"_s;
        QTest::newRow("unknown humanised") << u"voice"_s << false << u"Voice"_s;
        QTest::newRow("case-sensitive") << u"Chat"_s << false << u"Chat"_s;
        QTest::newRow("empty") << QString() << false << QString();
    }

    void features()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        QFETCH(QString, label);
        const FeatureUsage usage = decode<FeatureUsage>(QJsonObject{{u"feature"_s, text}});
        QCOMPARE(!usage.feature.isOther(), known);
        QCOMPARE(kov::label(usage.feature), label);
        QCOMPARE(encode(usage).toObject().value("feature"_L1).toString(), text);
    }

    void periodChoice()
    {
        QCOMPARE(enumFromWireText<UsagePeriodChoice>(u"current"), std::optional(UsagePeriodChoice::current));
        QCOMPARE(enumFromWireText<UsagePeriodChoice>(u"previous"), std::optional(UsagePeriodChoice::previous));
        QCOMPARE(enumFromWireText<UsagePeriodChoice>(u"Current"), std::nullopt);
        QCOMPARE(enumFromWireText<UsagePeriodChoice>(u""), std::nullopt);
        QCOMPARE(wireText(UsagePeriodChoice::previous), u"previous"_s);
    }

    void humanize_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("underscore") << u"web_search"_s << u"Web search"_s;
        QTest::newRow("dashes and blanks") << u" long-context "_s << u"Long context"_s;
        QTest::newRow("rest unchanged") << u"MCP_tools"_s << u"MCP tools"_s;
        QTest::newRow("only an underscore") << u"_"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("tabs trimmed") << u"\tjson_mode\t"_s << u"Json mode"_s;
        QTest::newRow("line breaks kept") << u"\nx"_s << u"\nx"_s;
        QTest::newRow("full upper-case mapping") << u"ßeta"_s << u"SSeta"_s;
        QTest::newRow("non-breaking space trimmed") << u"\u00a0gpu"_s << u"Gpu"_s;
    }

    void humanize()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(UsageText::humanize(key), label);
    }

    void dayTexts_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::newRow("late evening UTC") << utc("2025-03-07T23:30:00Z") << u"7 March 2025"_s << u"March 2025"_s;
        QTest::newRow("last instant of a month")
            << utc("2025-12-31T23:59:59.999Z") << u"31 December 2025"_s << u"December 2025"_s;
        QTest::newRow("given in another zone")
            << QDateTime(QDate(2025, 3, 8), QTime(1, 0), QTimeZone(QByteArrayLiteral("Europe/Berlin")))
            << u"8 March 2025"_s << u"March 2025"_s;
    }

    void dayTexts()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, day);
        QFETCH(QString, month);
        QCOMPARE(UsageText::shortDay(date), day);
        QCOMPARE(UsageText::monthName(date), month);
    }
};

} // namespace tst_usage

KOVS_TEST_GUILESS_MAIN(tst_usage::TestUsage);
#include "tst_usage.moc"
