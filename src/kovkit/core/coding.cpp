#include "core/coding.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace Coding {

QJsonValue parseJson(const QByteArray &bytes)
{
    // QJsonDocument reads only an object or a list at the top, so a scalar is read as the one element of
    // a list. A second element means the text was not one value.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw DecodingError::corruptedData(u"The given data was not valid JSON."_s);
    return document.array().first();
}

QByteArray toJsonBytes(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace Coding

QString Coder<QString>::decode(const QJsonValue &json)
{
    if (!json.isString())
        throw DecodingError::typeMismatch(u"a text"_s, json);
    return json.toString();
}

bool Coder<bool>::decode(const QJsonValue &json)
{
    if (!json.isBool())
        throw DecodingError::typeMismatch(u"a boolean"_s, json);
    return json.toBool();
}

qint64 Coder<qint64>::decode(const QJsonValue &json)
{
    if (!json.isDouble())
        throw DecodingError::typeMismatch(u"a whole number"_s, json);
    if (const auto value = JSONValue::fromJson(json).integerValue())
        return *value;
    throw DecodingError::corruptedData(
        u"Parsed JSON number <%1> does not fit in a 64-bit integer."_s.arg(json.toDouble()));
}

int Coder<int>::decode(const QJsonValue &json)
{
    const qint64 value = Coder<qint64>::decode(json);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw DecodingError::corruptedData(u"Parsed JSON number <%1> does not fit in a 32-bit integer."_s.arg(value));
    return int(value);
}

double Coder<double>::decode(const QJsonValue &json)
{
    if (!json.isDouble())
        throw DecodingError::typeMismatch(u"a number"_s, json);
    return json.toDouble();
}

QJsonValue Coder<double>::encode(double value)
{
    if (!std::isfinite(value))
        throw EncodingError(u"Unable to encode %1 directly in JSON."_s.arg(value));
    return value;
}

QDateTime Coder<QDateTime>::decode(const QJsonValue &json)
{
    if (!json.isString())
        throw DecodingError::typeMismatch(u"a date text"_s, json);
    const QString text = json.toString();
    if (auto date = Coding::parseDate(text))
        return *date;
    throw DecodingError::corruptedData(u"Invalid ISO 8601 date: "_s + text);
}

} // namespace kov
