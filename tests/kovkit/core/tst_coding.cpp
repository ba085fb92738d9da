#include "core/coding.h"
#include "core/jsonreader.h"
#include "fixtures.h"
#include "testmain.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTest>

// The sample records live in this test's own namespace; the coder's traits for them are specialised in kov.
namespace kov::tst_coding {

enum class Color { red, green, unknown };
enum class Strict { on, off };
enum class Reach { all, selected };
enum class ShadeCase { done, pending, other };

} // namespace kov::tst_coding

namespace kov {

template <>
struct EnumTraits<tst_coding::Color>
{
    using Color = tst_coding::Color;
    static constexpr std::array cases{WireCase{Color::red, "red"}, WireCase{Color::green, "green"},
                                      WireCase{Color::unknown, "unknown"}};
    static constexpr Color fallback = Color::unknown;
};

template <>
struct EnumTraits<tst_coding::Strict>
{
    using Strict = tst_coding::Strict;
    static constexpr std::array cases{WireCase{Strict::on, "on"}, WireCase{Strict::off, "off"}};
};

template <>
struct EnumTraits<tst_coding::Reach>
{
    using Reach = tst_coding::Reach;
    static constexpr std::array cases{WireCase{Reach::all, "all"}, WireCase{Reach::selected, "selected"}};
    static constexpr Reach fallback = Reach::selected;
};

template <>
struct EnumTraits<tst_coding::ShadeCase>
{
    using ShadeCase = tst_coding::ShadeCase;
    static constexpr std::array cases{WireCase{ShadeCase::done, "done"}, WireCase{ShadeCase::pending, "pending"}};
};

} // namespace kov

namespace kov::tst_coding {

using Shade = Open<ShadeCase>;

struct Inner
{
    QString name;
    qint64 count = 0;
    friend bool operator==(const Inner &, const Inner &) = default;
};

struct Sample
{
    QString id;
    std::optional<QString> note;
    QList<Inner> items;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool flag = false;
    Color color = Color::red;
    std::optional<Inner> extra;
    QList<Inner> lossyItems;
    std::optional<QList<qint64>> numbers;
    Strict strict = Strict::on;
    Reach reach = Reach::all;
    Shade shade;
    JSONValue payload;
    friend bool operator==(const Sample &, const Sample &) = default;
};

// Fields whose writing is easy to get wrong when it skips the tree: fractions, decorators, maps.
struct Reading
{
    double value = 0;
    int small = 0;
    std::optional<Inner> inner;
    std::optional<QString> cleared;
    QString shown;
    QMap<QString, qint64> tally;
    QList<JSONValue> extras;
    friend bool operator==(const Reading &, const Reading &) = default;
};

} // namespace kov::tst_coding

namespace kov {

template <>
struct Fields<tst_coding::Inner>
{
    using Inner = tst_coding::Inner;
    static inline const auto list = std::tuple{required("name", &Inner::name), required("count", &Inner::count)};
};
template <>
struct Coder<tst_coding::Inner> : RecordCoding<tst_coding::Inner>
{};

template <>
struct Fields<tst_coding::Sample>
{
    using Sample = tst_coding::Sample;
    using Color = tst_coding::Color;
    using Strict = tst_coding::Strict;
    using Reach = tst_coding::Reach;
    using ShadeCase = tst_coding::ShadeCase;
    static inline const auto list = std::tuple{
        required("id", &Sample::id),
        optional("note", &Sample::note),
        defaulted("items", &Sample::items),
        required("createdAt", &Sample::createdAt),
        lenient("updatedAt", &Sample::updatedAt, [](const Sample &s) { return s.createdAt; }),
        lenient("flag", &Sample::flag),
        lenient("color", &Sample::color, Color::green),
        lenient("extra", &Sample::extra),
        lossy("lossyItems", &Sample::lossyItems),
        optional("numbers", &Sample::numbers),
        defaulted("strict", &Sample::strict, Strict::off),
        defaulted("reach", &Sample::reach, Reach::all),
        defaulted("shade", &Sample::shade, tst_coding::Shade(ShadeCase::pending)),
        required("payload", &Sample::payload),
    };
};
template <>
struct Coder<tst_coding::Sample> : RecordCoding<tst_coding::Sample>
{};

template <>
struct Fields<tst_coding::Reading>
{
    using Reading = tst_coding::Reading;
    static inline const auto list = std::tuple{
        required("value", &Reading::value),
        required("small", &Reading::small),
        optional("inner", &Reading::inner),
        writtenAsNull(optional("cleared", &Reading::cleared)),
        writtenWhen(defaulted("shown", &Reading::shown), [](const Reading &r) { return !r.shown.isEmpty(); }),
        defaulted("tally", &Reading::tally),
        defaulted("extras", &Reading::extras),
    };
};
template <>
struct Coder<tst_coding::Reading> : RecordCoding<tst_coding::Reading>
{};

} // namespace kov

namespace kov::tst_coding {

using namespace Qt::StringLiterals;
using kov::test::json;
using kov::test::with;

namespace {

// The smallest object that decodes; each row changes one key.
QJsonObject minimalSample()
{
    return json(R"({"id":"s1","createdAt":"2026-10-01T08:05:09.250Z","payload":null})").toObject();
}

} // namespace

class TestCoding : public QObject
{
    Q_OBJECT

private slots:
    void failures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: the key is removed
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("path");

        using K = DecodingError::Kind;
        QTest::newRow("required absent") << u"id"_s << QByteArray() << K::missingKey << u"id"_s;
        QTest::newRow("required null") << u"id"_s << QByteArray("null") << K::missingValue << u"id"_s;
        QTest::newRow("required wrong kind") << u"id"_s << QByteArray("5") << K::typeMismatch << u"id"_s;
        QTest::newRow("required date bad text")
            << u"createdAt"_s << QByteArray(R"("2026-10-01")") << K::corruptedData << u"createdAt"_s;
        QTest::newRow("required date number") << u"createdAt"_s << QByteArray("5") << K::typeMismatch << u"createdAt"_s;
        QTest::newRow("required json value absent") << u"payload"_s << QByteArray() << K::missingKey << u"payload"_s;
        QTest::newRow("optional wrong kind") << u"note"_s << QByteArray("true") << K::typeMismatch << u"note"_s;
        QTest::newRow("defaulted list not a list")
            << u"items"_s << QByteArray(R"("none")") << K::typeMismatch << u"items"_s;
        QTest::newRow("defaulted list nested failure")
            << u"items"_s << QByteArray(R"([{"name":"a","count":1},{"name":"b"}])") << K::missingKey
            << u"items.1.count"_s;
        QTest::newRow("optional list bad element")
            << u"numbers"_s << QByteArray(R"([1,2.5])") << K::corruptedData << u"numbers.1"_s;
        QTest::newRow("strict enum unknown text")
            << u"strict"_s << QByteArray(R"("maybe")") << K::corruptedData << u"strict"_s;
        QTest::newRow("closed enum wrong kind") << u"reach"_s << QByteArray("1") << K::typeMismatch << u"reach"_s;
        QTest::newRow("open enum wrong kind") << u"shade"_s << QByteArray("{}") << K::typeMismatch << u"shade"_s;
    }

    void failures()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, path);
        try {
            decode<Sample>(with(minimalSample(), key, value));
            QFAIL("decoding should have failed");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), kind);
            QCOMPARE(error.codingPathText(), path);
        }
    }

    void notAnObjectFails()
    {
        for (const QByteArray text : {"[]", "null", "\"x\"", "1"})
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Sample>(json(text)));
    }

    void defaultsAndLenience_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected"); // the re-encoded field, or empty when it is left out

        QTest::newRow("optional absent") << u"note"_s << QByteArray() << QByteArray();
        QTest::newRow("optional null") << u"note"_s << QByteArray("null") << QByteArray();
        QTest::newRow("defaulted list absent") << u"items"_s << QByteArray() << QByteArray("[]");
        QTest::newRow("defaulted list null") << u"items"_s << QByteArray("null") << QByteArray("[]");
        QTest::newRow("dependent default absent")
            << u"updatedAt"_s << QByteArray() << QByteArray(R"("2026-10-01T08:05:09.250Z")");
        QTest::newRow("dependent default on bad value")
            << u"updatedAt"_s << QByteArray(R"("yesterday")") << QByteArray(R"("2026-10-01T08:05:09.250Z")");
        QTest::newRow("dependent default not used")
            << u"updatedAt"_s << QByteArray(R"("2026-10-02T00:00:00Z")") << QByteArray(R"("2026-10-02T00:00:00.000Z")");
        QTest::newRow("lenient bool wrong kind") << u"flag"_s << QByteArray(R"("yes")") << QByteArray("false");
        QTest::newRow("lenient bool kept") << u"flag"_s << QByteArray("true") << QByteArray("true");
        QTest::newRow("lenient enum wrong kind") << u"color"_s << QByteArray("3") << QByteArray(R"("green")");
        QTest::newRow("lenient enum unknown text is fallback, not default")
            << u"color"_s << QByteArray(R"("purple")") << QByteArray(R"("unknown")");
        QTest::newRow("lenient record nested failure") << u"extra"_s << QByteArray(R"({"name":"x"})") << QByteArray();
        QTest::newRow("lenient record good")
            << u"extra"_s << QByteArray(R"({"name":"x","count":2})") << QByteArray(R"({"count":2,"name":"x"})");
        QTest::newRow("lossy skips bad elements")
            << u"lossyItems"_s << QByteArray(R"([{"name":"a","count":1},42,{},null,{"name":"b","count":2}])")
            << QByteArray(R"([{"count":1,"name":"a"},{"count":2,"name":"b"}])");
        QTest::newRow("lossy not a list") << u"lossyItems"_s << QByteArray(R"({"name":"a"})") << QByteArray("[]");
        QTest::newRow("lossy all bad") << u"lossyItems"_s << QByteArray(R"([1,2])") << QByteArray("[]");
        QTest::newRow("optional list present empty") << u"numbers"_s << QByteArray("[]") << QByteArray("[]");
        QTest::newRow("whole double is an integer") << u"numbers"_s << QByteArray("[3.0]") << QByteArray("[3]");
        QTest::newRow("strict enum absent gives default") << u"strict"_s << QByteArray() << QByteArray(R"("off")");
        QTest::newRow("binary enum: all") << u"reach"_s << QByteArray(R"("all")") << QByteArray(R"("all")");
        QTest::newRow("binary enum: other text is selected")
            << u"reach"_s << QByteArray(R"("some")") << QByteArray(R"("selected")");
        QTest::newRow("open enum keeps unknown text")
            << u"shade"_s << QByteArray(R"("Done")") << QByteArray(R"("Done")");
        QTest::newRow("open enum keeps empty text") << u"shade"_s << QByteArray(R"("")") << QByteArray(R"("")");
        QTest::newRow("open enum default") << u"shade"_s << QByteArray() << QByteArray(R"("pending")");
        QTest::newRow("json value null is a value") << u"payload"_s << QByteArray("null") << QByteArray("null");
    }

    void defaultsAndLenience()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const Sample sample = decode<Sample>(with(minimalSample(), key, value));
        const QJsonObject encoded = encode(sample).toObject();
        if (expected.isEmpty())
            QVERIFY2(!encoded.contains(key), qPrintable(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<Sample>(encoded), sample); // what is written reads back the same
    }

    void openEnumeration()
    {
        const Shade done = Shade::fromRawValue(u"done"_s);
        QCOMPARE(done.value(), ShadeCase::done);
        QVERIFY(done == ShadeCase::done);
        const Shade capital = Shade::fromRawValue(u"Done"_s);
        QVERIFY(capital.isOther());
        QVERIFY(capital != done);
        QCOMPARE(capital, Shade::fromRawValue(u"Done"_s));
        QVERIFY(Shade::fromRawValue(u"x"_s) != Shade::fromRawValue(u"y"_s));
        QCOMPARE(qHash(capital, 7), qHash(Shade::fromRawValue(u"Done"_s), 7));
        QCOMPARE(wireText(Color::green), u"green"_s);
        QCOMPARE(enumFromWireText<Color>(u"unknown"), std::optional(Color::unknown));
        QCOMPARE(enumFromWireText<Color>(u"Green"), std::nullopt);
    }

    void lossyArrayValueForm()
    {
        using Items = LossyArray<Inner>;
        QCOMPARE(decode<Items>(json(R"([{"name":"a","count":1},"x"])")).elements, (QList<Inner>{{u"a"_s, 1}}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Items>(json(R"({"name":"a"})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<Items>(json(R"("x")")));
    }

    // A skipped element is logged for the maintainer by where it failed, never by the value it held.
    void lossySkipIsLoggedByItsPath()
    {
        QLoggingCategory::setFilterRules(u"kovs.records.debug=true"_s);
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        QTest::ignoreMessage(QtDebugMsg, R"(An unreadable list element is skipped (at "count"))");
        const QList<Inner> read =
            decode<LossyArray<Inner>>(json(R"([{"name":"a","count":1},{"name":"b","count":"s3cret"}])")).elements;
        QCOMPARE(read, (QList<Inner>{{u"a"_s, 1}}));
    }

    void encodingShape()
    {
        Sample sample;
        sample.id = u"b"_s;
        sample.createdAt = *Coding::parseDate(u"2026-10-01T00:00:00Z");
        sample.updatedAt = sample.createdAt;
        sample.payload = JSONValue::object({{u"b"_s, JSONValue::integer(1)}, {u"a"_s, JSONValue::null()}});
        QCOMPARE(Coding::encodeBytes(sample),
                 QByteArray(R"({"color":"red","createdAt":"2026-10-01T00:00:00.000Z","flag":false,"id":"b","items":[],)"
                            R"("lossyItems":[],"payload":{"a":null,"b":1},"reach":"all","shade":"done",)"
                            R"("strict":"on","updatedAt":"2026-10-01T00:00:00.000Z"})"));
    }

    // The writer that skips the tree must give the tree's bytes exactly: the cache compares and reads them.
    void writtenAsItsTree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("value");
        QTest::addColumn<JSONValue>("extra");
        const JSONValue none = JSONValue::null();
        QTest::newRow("plain") << u"plain words"_s << qint64(1) << 0.5 << none;
        QTest::newRow("empty text") << QString() << qint64(0) << 0.0 << none;
        QTest::newRow("escapes") << u"quote \" back \\ slash / tab \t nl \n cr \r bs \b ff \f"_s << qint64(-1) << -0.0
                                 << none;
        QTest::newRow("control characters") << QString(u"\u0001\u001f\u007f end"_s) << qint64(2) << 1e-7 << none;
        QTest::newRow("accents and symbols")
            << u"caf\u00e9 \u20ac \u2028 \ufeff \uffff"_s << qint64(3) << 1.0 / 3 << none;
        QTest::newRow("outside the BMP") << u"\U0001F600 and \U00010000 \U0010FFFF"_s << qint64(4) << 1e300 << none;
        QTest::newRow("lone surrogates") << QString(QChar(0xd83d)) + u"x"_s + QChar(0xde00) + QChar(0xd800) << qint64(5)
                                         << 123456789.125 << none;
        QTest::newRow("large integers") << u"n"_s << std::numeric_limits<qint64>::max() << 9007199254740993.0
                                        << JSONValue::integer(std::numeric_limits<qint64>::min());
        QTest::newRow("past 2^53") << u"n"_s << qint64(9007199254740993) << 1e21 << JSONValue::integer(-1);
        QTest::newRow("whole doubles") << u"n"_s << qint64(-9007199254740993) << 42.0
                                       << JSONValue::object(
                                              {{u"z"_s, JSONValue::null()}, {u"a"_s, JSONValue::integer(1)}});
        QTest::newRow("tiny double") << u"n"_s << qint64(0) << 5e-324 << JSONValue::string(u"\u00e9\n"_s);
    }

    void writtenAsItsTree()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QFETCH(double, value);
        QFETCH(JSONValue, extra);

        Sample sample;
        sample.id = text;
        sample.note = text + text;
        sample.items = {{text, count}, {QString(), -count}};
        sample.createdAt = *Coding::parseDate(u"2026-10-01T08:05:09.250Z");
        sample.updatedAt = sample.createdAt.addMSecs(count % 1000);
        sample.extra = Inner{text, count};
        sample.lossyItems = {{text, 0}};
        sample.numbers = QList<qint64>{count, 0, -1};
        sample.shade = Shade::fromRawValue(text);
        sample.payload = extra;

        Reading filled;
        filled.value = value;
        filled.small = int(count % 1000);
        filled.inner = Inner{text, count};
        filled.cleared = text;
        filled.shown = text.isEmpty() ? u"x"_s : text;
        filled.tally = {{text, count}, {u"\U0001F600"_s, 1}, {u"\uffff"_s, 2}};
        filled.extras = {extra, JSONValue::null()};
        const Reading bare{value, 0, std::nullopt, std::nullopt, QString(), {}, {}};

        QCOMPARE(Coding::encodeBytes(sample), Coding::toJsonBytes(encode(sample)));
        QCOMPARE(Coding::encodeBytes(filled), Coding::toJsonBytes(encode(filled)));
        QCOMPARE(Coding::encodeBytes(bare), Coding::toJsonBytes(encode(bare)));
        const QList<Reading> readings{filled, bare, filled};
        QCOMPARE(Coding::encodeBytes(readings), Coding::toJsonBytes(encode(readings)));
        QCOMPARE(Coding::encodeBytes(text), Coding::toJsonBytes(encode(text)));

        QCOMPARE(Coding::decodeBytes<Sample>(Coding::encodeBytes(sample)), sample);
        QCOMPARE(Coding::decodeBytes<QList<Reading>>(Coding::encodeBytes(readings)), readings);
        QVERIFY(Coding::encodeBytes(bare).contains(R"("cleared":null)"));
        QVERIFY(!Coding::encodeBytes(bare).contains("shown"));
    }

    void writingRefusesWhatTheTreeRefuses_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity();
    }

    void writingRefusesWhatTheTreeRefuses()
    {
        QFETCH(double, value);
        Reading reading;
        reading.value = value;
        QVERIFY_THROWS_EXCEPTION(EncodingError, Coding::encodeBytes(reading));
        QVERIFY_THROWS_EXCEPTION(EncodingError, Coding::encodeBytes(QList<double>{1.0, value}));
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("largest") << QByteArray("9223372036854775807") << true << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
        QTest::newRow("past 2^53") << QByteArray("9007199254740993") << true << qint64(9007199254740993);
        QTest::newRow("whole double") << QByteArray("4.0") << true << qint64(4);
        QTest::newRow("fraction") << QByteArray("4.5") << false << qint64(0);
        QTest::newRow("too large") << QByteArray("1e30") << false << qint64(0);
        QTest::newRow("text") << QByteArray(R"("4")") << false << qint64(0);
        QTest::newRow("bool") << QByteArray("true") << false << qint64(0);
    }

    void integers()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        try {
            const qint64 decoded = decode<qint64>(json(text));
            QVERIFY(ok);
            QCOMPARE(decoded, value);
            QCOMPARE(decode<qint64>(Coding::parseJson(Coding::encodeBytes(decoded))), value);
        } catch (const DecodingError &) {
            QVERIFY(!ok);
        }
    }

    // The text is one JSON value, whatever its kind, or it is refused.
    void oneValueIsRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("read"); // as written back; empty when refused
        QTest::newRow("an object") << QByteArray(R"({"a":[1,2]})") << QByteArray(R"({"a":[1,2]})");
        QTest::newRow("a list, blanks around") << QByteArray(" \n\t[1, \"b\"]\r\n ") << QByteArray(R"([1,"b"])");
        QTest::newRow("a number") << QByteArray(" 12 ") << QByteArray("12");
        QTest::newRow("null") << QByteArray("null") << QByteArray("null");
        QTest::newRow("two objects") << QByteArray("{} {}") << QByteArray();
        QTest::newRow("two lists") << QByteArray("[1],[2]") << QByteArray();
        QTest::newRow("an object, then more") << QByteArray(R"({"a":1}x)") << QByteArray();
        QTest::newRow("an unclosed list") << QByteArray("[1,") << QByteArray();
        QTest::newRow("blanks alone") << QByteArray("  ") << QByteArray();
    }
    void oneValueIsRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, read);
        if (read.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::parseJson(text));
            return;
        }
        QCOMPARE(Coding::toJsonBytes(Coding::parseJson(text)), read);
    }

    // Text is read as Qt's reader reads it. Plain JSON is read by the app's own reader (a string with escapes
    // is copied a run at a time, not a character at a time); anything else is left to Qt's, which decides.
    void jsonIsReadAsQtReadsIt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readHere");
        const auto row = [](const char *name, const QByteArray &text, bool readHere) {
            QTest::newRow(name) << text << readHere;
        };
        row("escapes", "[\"a\\nb\\t\\\"q\\\" \\\\ \\/ \\b\\f\\r\", \"\\n\", \"\"]", true);
        row("escaped characters", "[\"\\u00e9\\u4E2D\\ud83d\\ude00 \\u0000 \\u001f\"]", true);
        row("UTF-8 text", "[\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"]", true);
        row("UTF-8 between escapes", "[\"\xc3\xa9\\n\xe4\xb8\xad\\\"\xf0\x9f\x98\x80\\t\"]", true);
        row("numbers", "[0, -1, 12, 1.5, -2.5e3, 1E2, 4e-2, 123456789012345678, -123456789012345678]", true);
        row("words", R"([true, false, null, {"a": null}])", true);
        row("objects, keys in any order", "{\"b\":1,\"a\":{\"d\":[],\"c\":{}},\"\":2,\"a\\nb\":3,\"\\u00e9\":4}", true);
        row("blanks everywhere", " \r\n\t{ \"a\" :\n[ 1 , { } , [ ] ]\t} \n", true);
        row("nesting of 200", QByteArray(200, '[') + QByteArray(200, ']'), true);
        row("a high half alone", "[\"\\ud83d\"]", false);
        row("a low half alone", "[\"\\ude00x\"]", false);
        row("a high half, then another", "[\"\\ud83d\\ud83d\"]", false);
        row("invalid UTF-8", "[\"\xff\"]", false);
        row("overlong UTF-8", "[\"\xc0\xaf\"]", false);
        row("UTF-8 cut by an escape", "[\"\xc3\\n\"]", false);
        row("a control character",
            "[\"a\x01"
            "b\"]",
            false);
        row("an unknown escape", "[\"\\x\"]", false);
        row("a short escape", "[\"\\u12\"]", false);
        row("an escape at the end", "[\"\\", false);
        row("an unclosed string", "[\"abc", false);
        row("19 digits", "[1234567890123456789]", false);
        row("beyond 64 bits", "[12345678901234567890123]", false);
        row("minus zero", "[-0]", false);
        row("a leading zero", "[01]", false);
        row("a point without digits", "[1.]", false);
        row("an exponent without digits", "[1e]", false);
        row("beyond a double", "[1e400]", false);
        row("a key twice", R"({"a":1,"a":2})", false);
        row("nesting of 300", QByteArray(300, '[') + QByteArray(300, ']'), false);
        row("a comma at the end of a list", "[1,]", false);
        row("a comma at the end of an object", R"({"a":1,})", false);
        row("a key without quotes", "{a:1}", false);
        row("a word cut short", "[tru]", false);
        row("text after the value", "[1] x", false);
        row("nothing", "", false);
    }
    void jsonIsReadAsQtReadsIt()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readHere);
        QJsonParseError error{};
        const QJsonDocument qt = QJsonDocument::fromJson(text, &error);
        const QJsonValue qtValue = qt.isArray() ? QJsonValue(qt.array()) : QJsonValue(qt.object());
        const std::optional<QJsonValue> ours = JsonReader::read(text);
        QCOMPARE(ours.has_value(), readHere);
        if (error.error != QJsonParseError::NoError) {
            QVERIFY(!readHere);
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::parseJson(text));
            return;
        }
        // The same values of the same kinds (a whole number stays one), written alike.
        const QJsonValue read = Coding::parseJson(text);
        QCOMPARE(QCborValue::fromJsonValue(read), QCborValue::fromJsonValue(qtValue));
        QCOMPARE(Coding::toJsonBytes(read), Coding::toJsonBytes(qtValue));
    }

    // A long reply's text of paragraphs, quotes and text beyond ASCII reads whole and exact.
    void aLongEscapedTextIsReadWhole()
    {
        QString text;
        while (text.size() < (1 << 20))
            text += u"A paragraph with \"quotes\", a tab\tand caf\u00e9 \u4e2d \U0001F600.\n\n"_s;
        const QByteArray bytes = Coding::encodeBytes(QList<QString>{text, u"after"_s});
        QVERIFY(JsonReader::read(bytes).has_value());
        QCOMPARE(decode<QList<QString>>(Coding::parseJson(bytes)), (QList<QString>{text, u"after"_s}));
    }

    void scalarsAtTopLevel()
    {
        QCOMPARE(Coding::encodeBytes(u"a/b"_s).size() > 0, true);
        QCOMPARE(decode<QString>(Coding::parseJson(R"("x")")), u"x"_s);
        QCOMPARE(Coding::toJsonBytes(QJsonValue(true)), QByteArray("true"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::parseJson("1,2"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::parseJson("{"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::parseJson(""));
        QVERIFY_THROWS_EXCEPTION(EncodingError, encode(std::numeric_limits<double>::quiet_NaN()));
    }
};

} // namespace kov::tst_coding

KOVS_TEST_GUILESS_MAIN(kov::tst_coding::TestCoding);
#include "tst_coding.moc"
