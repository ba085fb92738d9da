#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kov {

// Any JSON value that the client passes on without knowing its shape (tool inputs, input schemas).
// Integers keep all 64 bits: edited approval inputs go back to the service, and a large id must arrive
// unchanged. Numbers still compare by value, so 3 and 3.0 are equal.
class JSONValue
{
public:
    enum class Kind { string, number, boolean, array, object, null };

    JSONValue() = default; // null

    static JSONValue string(const QString &text);
    static JSONValue number(double value);
    static JSONValue integer(qint64 value);
    static JSONValue boolean(bool value);
    static JSONValue array(const QList<JSONValue> &elements);
    static JSONValue object(const QMap<QString, JSONValue> &members);
    static JSONValue null() { return {}; }

    // Every JSON value is accepted; an undefined QJsonValue (a missing key) reads as null.
    static JSONValue fromJson(const QJsonValue &value);
    const QJsonValue &toJson() const { return m_value; }

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }

    std::optional<QString> stringValue() const;
    std::optional<double> numberValue() const;
    // Only for a number that is a whole number within 64 bits.
    std::optional<qint64> integerValue() const;
    std::optional<bool> boolValue() const;
    QList<JSONValue> arrayValue() const;
    QMap<QString, JSONValue> objectValue() const;

    friend bool operator==(const JSONValue &a, const JSONValue &b) { return equal(a.m_value, b.m_value); }
    friend size_t qHash(const JSONValue &value, size_t seed = 0) { return hash(value.m_value, seed); }

private:
    explicit JSONValue(QJsonValue value)
        : m_value(std::move(value))
    {}
    static bool equal(const QJsonValue &a, const QJsonValue &b);
    static size_t hash(const QJsonValue &value, size_t seed);

    QJsonValue m_value{QJsonValue::Null};
};

} // namespace kov
