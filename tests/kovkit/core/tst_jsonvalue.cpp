#include "core/coding.h"
#include "fixtures.h"
#include "testmain.h"

#include <QTest>

namespace tst_jsonvalue {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::json;

class TestJSONValue : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JSONValue::Kind>("kind");
        using K = JSONValue::Kind;
        QTest::newRow("null") << QByteArray("null") << K::null;
        QTest::newRow("true is a boolean") << QByteArray("true") << K::boolean;
        QTest::newRow("1 is a number") << QByteArray("1") << K::number;
        QTest::newRow("digits in a text stay text") << QByteArray(R"("12")") << K::string;
        QTest::newRow("the word true stays text") << QByteArray(R"("true")") << K::string;
        QTest::newRow("empty list") << QByteArray("[]") << K::array;
        QTest::newRow("empty object") << QByteArray("{}") << K::object;
    }

    void kinds()
    {
        QFETCH(QByteArray, text);
        QFETCH(JSONValue::Kind, kind);
        const JSONValue value = decode<JSONValue>(json(text));
        QCOMPARE(value.kind(), kind);
        QCOMPARE(Coding::encodeBytes(value), text);
    }

    void equality_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("3 and 3.0") << QByteArray("3") << QByteArray("3.0") << true;
        QTest::newRow("0 and -0.0") << QByteArray("0") << QByteArray("-0.0") << true;
        QTest::newRow("0.5 and 0.50") << QByteArray("0.5") << QByteArray("0.50") << true;
        QTest::newRow("large integers differ by one")
            << QByteArray("9007199254740993") << QByteArray("9007199254740992") << false;
        QTest::newRow("integer and the double it rounds to")
            << QByteArray("9007199254740993") << QByteArray("9007199254740992.0") << false;
        QTest::newRow("1 is not true") << QByteArray("1") << QByteArray("true") << false;
        QTest::newRow("null only equals null") << QByteArray("null") << QByteArray("0") << false;
        QTest::newRow("member order does not matter")
            << QByteArray(R"({"a":1,"b":[true,null]})") << QByteArray(R"({"b":[true,null],"a":1.0})") << true;
        QTest::newRow("element order matters") << QByteArray("[1,2]") << QByteArray("[2,1]") << false;
        QTest::newRow("extra member") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1,"b":2})") << false;
        QTest::newRow("nested difference")
            << QByteArray(R"({"a":[{"x":"1"}]})") << QByteArray(R"({"a":[{"x":1}]})") << false;
    }

    void equality()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        const JSONValue x = decode<JSONValue>(json(a)), y = decode<JSONValue>(json(b));
        QCOMPARE(x == y, equal);
        if (equal)
            QCOMPARE(qHash(x, 11), qHash(y, 11));
    }

    void keepsLargeIntegersExact()
    {
        // An approval's edited inputs go back to the service: an id past 2^53 must survive.
        const QByteArray text = R"({"id":9223372036854775807,"small":-9007199254740993})";
        const JSONValue value = decode<JSONValue>(json(text));
        QCOMPARE(value.objectValue().value(u"id"_s).integerValue(), std::optional<qint64>(9223372036854775807LL));
        QCOMPARE(Coding::encodeBytes(value), text);
        QCOMPARE(Coding::encodeBytes(JSONValue::integer(-9007199254740993LL)), QByteArray("-9007199254740993"));
    }

    void nestedObjectWritesSortedKeys()
    {
        const JSONValue value = decode<JSONValue>(json(R"({"b":[true,null],"a":1})"));
        const auto members = value.objectValue();
        QCOMPARE(members.value(u"a"_s).numberValue(), std::optional(1.0));
        QCOMPARE(members.value(u"b"_s).arrayValue(), (QList<JSONValue>{JSONValue::boolean(true), JSONValue::null()}));
        QCOMPARE(Coding::encodeBytes(value), QByteArray(R"({"a":1,"b":[true,null]})"));
    }

    void stringValueOnlyForText()
    {
        QCOMPARE(JSONValue::string(QString()).stringValue(), std::optional(QString()));
        for (const QByteArray text : {"1", "true", "[]", "{}", "null"})
            QCOMPARE(decode<JSONValue>(json(text)).stringValue(), std::nullopt);
    }
};

} // namespace tst_jsonvalue

KOVS_TEST_GUILESS_MAIN(tst_jsonvalue::TestJSONValue);
#include "tst_jsonvalue.moc"
