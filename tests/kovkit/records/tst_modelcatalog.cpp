#include "fixtures.h"
#include "modelchoice/modeltexts.h"
#include "records/modelcatalog.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_modelcatalog {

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

ModelInfo modelWithCost(qint64 cost)
{
    ModelInfo model;
    model.id = u"m"_s;
    model.relativeCost = cost;
    return model;
}

} // namespace

class TestModelCatalog : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalFixtures()
    {
        const ModelCatalog full = roundTrip<ModelCatalog>(fixtureBytes(u"records/model-catalog-full.json"_s));
        QCOMPARE(full.models.size(), 2);
        QCOMPARE(full.tiers, (TierModels{u"vendor/model-small"_s, u"vendor/model-large"_s}));
        const ModelInfo &large = full.models.first();
        QCOMPARE(large.tiers, (QList<ModelTier>{ModelTierCase::large, ModelTier::fromRawValue(u"x_large"_s)}));
        QCOMPARE(large.features, (ModelFeatures{true, false, true, {u"vision"_s}}));
        QCOMPARE(large.contextWindow, std::optional<qint64>(200000));
        QCOMPARE(large.maxOutputTokens, std::optional<qint64>(8192));
        QCOMPARE(large.speed, ModelSpeed(ModelSpeedCase::slow));
        QCOMPARE(large.relativeCost, 4);
        QCOMPARE(large.price, (ModelPrice{3.0, 15.5, u"2025-01"_s}));
        QVERIFY(large.isDeprecated());
        QCOMPARE(large.deprecatedAt, utc("2026-12-01T00:00:00Z"));
        QCOMPARE(large.compatibility, (ModelCompatibility{true, utc("2026-10-01T08:00:00.250Z"), u"2026-09"_s}));
        const ModelInfo &small = full.models.last();
        QCOMPARE(small.speed.rawValue(), u"turbo"_s);
        QCOMPARE(small.status, ModelStatus(ModelStatusCase::hidden));
        QVERIFY(!small.isDeprecated());

        const ModelCatalog minimal = roundTrip<ModelCatalog>(fixtureBytes(u"records/model-catalog-minimal.json"_s));
        QCOMPARE(minimal, ModelCatalog{});
        QCOMPARE(Coding::encodeBytes(minimal), QByteArray(R"({"models":[],"tiers":{}})"));
    }

    void catalogueShape_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("hasTiers");

        QTest::newRow("models an object") << QByteArray(R"({"models":{"id":"a"}})") << QStringList() << false;
        QTest::newRow("models a text") << QByteArray(R"({"models":"a"})") << QStringList() << false;
        QTest::newRow("tiers a text") << QByteArray(R"({"tiers":"small"})") << QStringList() << false;
        QTest::newRow("unreadable models dropped in order")
            << QByteArray(R"({"models":[{"id":"a/x"},5,{"provider":"p"},{"id":7},{"id":"b"}],"tiers":{"small":"b"}})")
            << QStringList{u"a/x"_s, u"b"_s} << true;
    }

    void catalogueShape()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, ids);
        QFETCH(bool, hasTiers);
        const ModelCatalog catalog = Coding::decodeBytes<ModelCatalog>(text);
        QStringList decodedIds;
        for (const ModelInfo &model : catalog.models)
            decodedIds.append(model.id);
        QCOMPARE(decodedIds, ids);
        QCOMPARE(catalog.tiers != TierModels{}, hasTiers);
    }

    void catalogueMustBeAnObject()
    {
        for (const QByteArray text : {"[]", "null", "\"models\"", "3"})
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<ModelCatalog>(json(text)));
    }

    void bareModelDefaults()
    {
        const ModelInfo model = decode<ModelInfo>(json(R"({"id":"a/x"})"));
        ModelInfo expected;
        expected.id = u"a/x"_s;
        expected.displayName = u"x"_s;
        QCOMPARE(model, expected);
        QCOMPARE(model.speed, ModelSpeed(ModelSpeedCase::medium));
        QCOMPARE(model.status, ModelStatus(ModelStatusCase::available));
        QCOMPARE(model.relativeCost, 1);
    }

    // Each row changes one key of {"id":"a/x"}; the field must fall back, never fail the model.
    void modelFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");    // empty: the key is removed
        QTest::addColumn<QByteArray>("expected"); // the re-encoded field, or empty when it is left out

        const auto row = [](const char *name, const char *key, const char *value, const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(value) << QByteArray(expected);
        };
        row("display name absent: short id", "displayName", "", R"("x")");
        row("display name empty stays empty", "displayName", R"("")", R"("")");
        row("display name a number: short id", "displayName", "5", R"("x")");
        row("cost 3", "relativeCost", "3", "3");
        row("cost 0 clamped", "relativeCost", "0", "1");
        row("cost negative clamped", "relativeCost", "-3", "1");
        row("cost 9 clamped", "relativeCost", "9", "5");
        row("cost with a fraction", "relativeCost", "2.5", "1");
        row("cost as a text", "relativeCost", R"("4")", "1");
        row("unknown speed kept", "speed", R"("turbo")", R"("turbo")");
        row("speed a number", "speed", "3", R"("medium")");
        row("unknown status kept", "status", R"("retired")", R"("retired")");
        row("status null", "status", "null", R"("available")");
        row("tiers skip non-texts", "tiers", R"(["small",1,null,"x_large"])", R"(["small","x_large"])");
        row("tiers a text", "tiers", R"("small")", "[]");
        row("features: named flags, others sorted and on only", "features",
            R"({"tools":true,"files":"yes","vision":true,"audio":false,"Zeta":true,"json_mode":true})",
            R"({"Zeta":true,"files":false,"json_mode":true,"longContext":false,"tools":true,"vision":true})");
        row("features an array", "features", "[1]", R"({"files":false,"longContext":false,"tools":false})");
        row("price: bad output dropped, number version", "price",
            R"({"inputPerMTokUsd":3,"outputPerMTokUsd":"x","priceVersion":2})",
            R"({"inputPerMTokUsd":3,"priceVersion":"2"})");
        row("price version with a fraction", "price", R"({"priceVersion":2.5})", R"({"priceVersion":"2.5"})");
        row("price version a flag", "price", R"({"priceVersion":true})", "{}");
        row("price a text", "price", R"("cheap")", "");
        row("compatibility empty", "compatibility", "{}", R"({"passed":false})");
        row("compatibility bad date", "compatibility", R"({"passed":true,"checkedAt":"yesterday"})",
            R"({"passed":true})");
        row("deprecation not a date", "deprecatedAt", R"("2026-12-01")", "");
        row("context window a text", "contextWindow", R"("large")", "");
        row("description a list", "description", "[]", R"("")");
    }

    void modelFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const ModelInfo model = decode<ModelInfo>(with(json(R"({"id":"a/x"})").toObject(), key, value));
        const QJsonObject encoded = encode(model).toObject();
        if (expected.isEmpty())
            QVERIFY2(!encoded.contains(key), qPrintable(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<ModelInfo>(encoded), model);
    }

    void flexibleString_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("text") << QByteArray(R"("2025-01")") << std::optional(u"2025-01"_s);
        QTest::newRow("empty text") << QByteArray(R"("")") << std::optional(QString());
        QTest::newRow("integer") << QByteArray("3") << std::optional(u"3"_s);
        QTest::newRow("negative integer") << QByteArray("-2") << std::optional(u"-2"_s);
        QTest::newRow("whole double") << QByteArray("3.0") << std::optional(u"3"_s);
        QTest::newRow("large integer exact") << QByteArray("9007199254740993") << std::optional(u"9007199254740993"_s);
        QTest::newRow("fraction") << QByteArray("2.5") << std::optional(u"2.5"_s);
        QTest::newRow("shortest fraction") << QByteArray("0.1") << std::optional(u"0.1"_s);
        QTest::newRow("flag") << QByteArray("true") << std::optional<QString>();
        QTest::newRow("null") << QByteArray("null") << std::optional<QString>();
        QTest::newRow("object") << QByteArray("{}") << std::optional<QString>();
        QTest::newRow("array") << QByteArray(R"(["1"])") << std::optional<QString>();
    }

    void flexibleString()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(flexibleStringValue(json(value)), expected);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tierLabel");
        QTest::addColumn<QString>("speedLabel");
        QTest::newRow("small / fast") << u"small"_s << u"Fast model"_s << u"Small"_s;
        QTest::newRow("large") << u"large"_s << u"Stronger model"_s << u"Large"_s;
        QTest::newRow("pinned") << u"pinned"_s << u"Chosen model"_s << u"Pinned"_s;
        QTest::newRow("fast") << u"fast"_s << u"Fast"_s << u"Fast"_s;
        QTest::newRow("medium") << u"medium"_s << u"Medium"_s << u"Balanced"_s;
        QTest::newRow("slow") << u"slow"_s << u"Slow"_s << u"Slower"_s;
        QTest::newRow("unknown humanised") << u"x_large"_s << u"X large"_s << u"X large"_s;
        QTest::newRow("unknown with dashes") << u"extra-fast"_s << u"Extra fast"_s << u"Extra fast"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void labels()
    {
        QFETCH(QString, text);
        QFETCH(QString, tierLabel);
        QFETCH(QString, speedLabel);
        QCOMPARE(label(ModelTier::fromRawValue(text)), tierLabel);
        QCOMPARE(label(ModelSpeed::fromRawValue(text)), speedLabel);
    }

    void featureLabels()
    {
        QCOMPARE(kov::featureLabels(ModelFeatures{true, false, false, {u"Zeta"_s, u"json_mode"_s, u"vision"_s}}),
                 (QList<QString>{u"Tools"_s, u"Zeta"_s, u"Json mode"_s, u"Vision"_s}));
        QCOMPARE(kov::featureLabels(ModelFeatures{false, true, true, {u"_"_s, u"GPU_heavy"_s}}),
                 (QList<QString>{u"Files"_s, u"Long context"_s, QString(), u"GPU heavy"_s}));
        QCOMPARE(kov::featureLabels(ModelFeatures{}), QList<QString>());
    }

    void cost_data()
    {
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("1") << qint64(1) << u"$"_s << u"Relative cost 1 of 5"_s;
        QTest::newRow("3") << qint64(3) << u"$$$"_s << u"Relative cost 3 of 5"_s;
        QTest::newRow("5") << qint64(5) << u"$$$$$"_s << u"Relative cost 5 of 5"_s;
        // A hand-made model outside the range is shown as the decoder would have clamped it.
        QTest::newRow("hand-made 0") << qint64(0) << u"$"_s << u"Relative cost 1 of 5"_s;
        QTest::newRow("hand-made huge") << qint64(1000000000000) << u"$$$$$"_s << u"Relative cost 5 of 5"_s;
    }

    void cost()
    {
        QFETCH(qint64, cost);
        QFETCH(QString, symbols);
        QFETCH(QString, spoken);
        QCOMPARE(modelWithCost(cost).costSymbols(), symbols);
        QCOMPARE(costAccessibility(modelWithCost(cost)), spoken);
    }

    void shortName_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vendor prefix") << u"vendor/model-x"_s << u"model-x"_s;
        QTest::newRow("no prefix") << u"model-x"_s << u"model-x"_s;
        QTest::newRow("trailing slash") << u"a/b/"_s << u"b"_s;
        QTest::newRow("double slash") << u"a//b/"_s << u"b"_s;
        QTest::newRow("only a slash") << u"/"_s << u"/"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void shortName()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(ModelNames::shortName(id), expected);
    }

    void lookups()
    {
        ModelCatalog catalog;
        ModelInfo first;
        first.id = u"vendor/m"_s;
        first.displayName = u"First"_s;
        ModelInfo second = first;
        second.displayName = u"Second"_s;
        catalog.models = {first, second};

        QCOMPARE(catalog.model(u"vendor/m"_s), std::optional(first));
        QCOMPARE(catalog.model(u"Vendor/M"_s), std::nullopt);
        QCOMPARE(catalog.displayName(u"vendor/m"_s), u"First"_s);
        QCOMPARE(catalog.displayName(u"other/model-z"_s), u"model-z"_s);
    }

    void modelChoice()
    {
        const KovModelChoice automatic = KovModelChoice::automatic();
        QCOMPARE(automatic.modelMode(), ModelMode(ModelModeCase::automatic));
        QCOMPARE(automatic.modelId(), std::nullopt);
        const KovModelChoice pinned = KovModelChoice::pinned(u"vendor/m"_s);
        QCOMPARE(pinned.modelMode(), ModelMode(ModelModeCase::pinned));
        QCOMPARE(pinned.modelId(), std::optional(u"vendor/m"_s));
        QVERIFY(pinned != automatic);
        QVERIFY(pinned != KovModelChoice::pinned(u"vendor/n"_s));
    }
};

} // namespace tst_modelcatalog

KOVS_TEST_GUILESS_MAIN(tst_modelcatalog::TestModelCatalog);
#include "tst_modelcatalog.moc"
