#include "core/jsonvalue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <cmath>

namespace kov {

namespace {

// The JSON parser keeps a whole number as a 64-bit integer and anything else as a double.
bool holdsInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

// A double that is a whole number within 64 bits, as that integer.
std::optional<qint64> exactInteger(double d)
{
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<qint64> asInteger(const QJsonValue &value)
{
    if (holdsInteger(value))
        return value.toInteger();
    return exactInteger(value.toDouble());
}

bool numbersEqual(const QJsonValue &a, const QJsonValue &b)
{
    const bool aInt = holdsInteger(a), bInt = holdsInteger(b);
    if (aInt && bInt)
        return a.toInteger() == b.toInteger();
    if (aInt || bInt) {
        // Compare through the double's exact integer, never by rounding the integer to a double.
        const QJsonValue &integer = aInt ? a : b;
        const auto other = exactInteger((aInt ? b : a).toDouble());
        return other && *other == integer.toInteger();
    }
    return a.toDouble() == b.toDouble();
}

size_t mix(size_t seed, size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

JSONValue JSONValue::string(const QString &text)
{
    return JSONValue(QJsonValue(text));
}
JSONValue JSONValue::number(double value)
{
    return JSONValue(QJsonValue(value));
}
JSONValue JSONValue::integer(qint64 value)
{
    return JSONValue(QJsonValue(value));
}
JSONValue JSONValue::boolean(bool value)
{
    return JSONValue(QJsonValue(value));
}

JSONValue JSONValue::array(const QList<JSONValue> &elements)
{
    QJsonArray array;
    for (const JSONValue &element : elements)
        array.append(element.m_value);
    return JSONValue(QJsonValue(array));
}

JSONValue JSONValue::object(const QMap<QString, JSONValue> &members)
{
    QJsonObject object;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        object.insert(it.key(), it.value().m_value);
    return JSONValue(QJsonValue(object));
}

JSONValue JSONValue::fromJson(const QJsonValue &value)
{
    return value.isUndefined() ? JSONValue() : JSONValue(value);
}

JSONValue::Kind JSONValue::kind() const
{
    switch (m_value.type()) {
    case QJsonValue::String: return Kind::string;
    case QJsonValue::Double: return Kind::number;
    case QJsonValue::Bool: return Kind::boolean;
    case QJsonValue::Array: return Kind::array;
    case QJsonValue::Object: return Kind::object;
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return Kind::null;
}

std::optional<QString> JSONValue::stringValue() const
{
    return m_value.isString() ? std::optional(m_value.toString()) : std::nullopt;
}

std::optional<double> JSONValue::numberValue() const
{
    return m_value.isDouble() ? std::optional(m_value.toDouble()) : std::nullopt;
}

std::optional<qint64> JSONValue::integerValue() const
{
    return m_value.isDouble() ? asInteger(m_value) : std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const
{
    return m_value.isBool() ? std::optional(m_value.toBool()) : std::nullopt;
}

QList<JSONValue> JSONValue::arrayValue() const
{
    QList<JSONValue> elements;
    if (m_value.isArray()) {
        const QJsonArray array = m_value.toArray();
        elements.reserve(array.size());
        for (const QJsonValue &element : array)
            elements.append(JSONValue(element));
    }
    return elements;
}

QMap<QString, JSONValue> JSONValue::objectValue() const
{
    QMap<QString, JSONValue> members;
    if (m_value.isObject()) {
        const QJsonObject object = m_value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert(it.key(), JSONValue(it.value()));
    }
    return members;
}

bool JSONValue::equal(const QJsonValue &a, const QJsonValue &b)
{
    const auto kindOf = [](const QJsonValue &v) { return v.isUndefined() ? QJsonValue::Null : v.type(); };
    if (kindOf(a) != kindOf(b))
        return false;
    switch (kindOf(a)) {
    case QJsonValue::String: return a.toString() == b.toString();
    case QJsonValue::Double: return numbersEqual(a, b);
    case QJsonValue::Bool: return a.toBool() == b.toBool();
    case QJsonValue::Array: {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!equal(x.at(i), y.at(i)))
                return false;
        return true;
    }
    case QJsonValue::Object: {
        // QJsonObject keeps its keys sorted, so equal maps walk in step.
        const QJsonObject x = a.toObject(), y = b.toObject();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i.key() != j.key() || !equal(i.value(), j.value()))
                return false;
        return true;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return true;
}

size_t JSONValue::hash(const QJsonValue &value, size_t seed)
{
    const auto kindOf = [](const QJsonValue &v) { return v.isUndefined() ? QJsonValue::Null : v.type(); };
    const auto combine = [](size_t s, const auto &v) { return mix(s, qHash(v, 0)); };
    seed = combine(seed, static_cast<int>(kindOf(value)));
    switch (kindOf(value)) {
    case QJsonValue::String: return combine(seed, value.toString());
    case QJsonValue::Double: {
        // Equal numbers hash alike: whole numbers (3, 3.0, -0.0) by their integer, others by their double.
        if (const auto integer = asInteger(value))
            return combine(seed, *integer);
        return combine(seed, value.toDouble());
    }
    case QJsonValue::Bool: return combine(seed, value.toBool());
    case QJsonValue::Array: {
        for (const QJsonValue &element : value.toArray())
            seed = hash(element, seed);
        return seed;
    }
    case QJsonValue::Object: {
        // Keys are sorted, so the walk does not depend on the order the members were given in.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            seed = hash(it.value(), combine(seed, it.key()));
        return seed;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return seed;
}

} // namespace kov
