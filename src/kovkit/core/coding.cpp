#include "core/coding.h"

#include "core/jsonreader.h"
#include "core/logging.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

void logSkippedElement(const DecodingError &error)
{
    // A service newer than the app sends kinds it cannot read; the list goes on without them.
    qCDebug(logRecords, "An unreadable list element is skipped (at \"%s\")",
            qUtf8Printable(forLog(error.codingPathText())));
}

namespace Coding {

QJsonValue parseJson(const QByteArray &bytes)
{
    if (std::optional<QJsonValue> value = JsonReader::read(bytes))
        return *std::move(value);
    QJsonParseError error{};
    // An object or a list is read as it is, not copied: a transcript read back is megabytes.
    const auto first = std::find_if(bytes.cbegin(), bytes.cend(),
                                    [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
    if (first != bytes.cend() && (*first == '{' || *first == '[')) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            throw DecodingError::corruptedData(u"The given data was not valid JSON."_s);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    // QJsonDocument reads only an object or a list at the top, so a scalar is read as the one element of
    // a list. A second element means the text was not one value.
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

void JsonWriter::separate()
{
    if (m_needsComma)
        m_out.append(',');
}

void JsonWriter::beginObject()
{
    separate();
    m_out.append('{');
    m_needsComma = false;
}

void JsonWriter::endObject()
{
    m_out.append('}');
    m_needsComma = true;
}

void JsonWriter::beginArray()
{
    separate();
    m_out.append('[');
    m_needsComma = false;
}

void JsonWriter::endArray()
{
    m_out.append(']');
    m_needsComma = true;
}

void JsonWriter::key(QLatin1String name)
{
    separate();
    m_needsComma = false;
    // Field names are plain words; anything else goes through the full escaping.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        const uchar u = uchar(c);
        return u >= 0x20 && u < 0x80 && u != '"' && u != '\\';
    });
    if (plain) {
        m_out.append('"');
        m_out.append(name.data(), name.size());
        m_out.append('"');
    } else {
        string(QString(name));
    }
    m_out.append(':');
    m_needsComma = false;
}

namespace {

char hexDigit(char16_t value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendEscape(QByteArray &out, char16_t unit)
{
    out.append("\\u");
    out.append(hexDigit((unit >> 12) & 0xf));
    out.append(hexDigit((unit >> 8) & 0xf));
    out.append(hexDigit((unit >> 4) & 0xf));
    out.append(hexDigit(unit & 0xf));
}

} // namespace

// The escaping QJsonDocument uses: quote, backslash and control characters escaped, everything else as
// UTF-8, and a lone surrogate (which has no UTF-8) as its \u escape.
void JsonWriter::string(QStringView text)
{
    separate();
    m_out.append('"');
    const char16_t *it = text.utf16();
    const char16_t *const end = it + text.size();
    while (it != end) {
        const char16_t unit = *it++;
        if (unit < 0x80) {
            switch (unit) {
            case u'"': m_out.append("\\\""); break;
            case u'\\': m_out.append("\\\\"); break;
            case u'\b': m_out.append("\\b"); break;
            case u'\f': m_out.append("\\f"); break;
            case u'\n': m_out.append("\\n"); break;
            case u'\r': m_out.append("\\r"); break;
            case u'\t': m_out.append("\\t"); break;
            default:
                if (unit < 0x20)
                    appendEscape(m_out, unit);
                else
                    m_out.append(char(unit));
            }
        } else if (unit < 0x800) {
            m_out.append(char(0xc0 | (unit >> 6)));
            m_out.append(char(0x80 | (unit & 0x3f)));
        } else if (QChar::isHighSurrogate(unit) && it != end && QChar::isLowSurrogate(*it)) {
            const char32_t code = QChar::surrogateToUcs4(unit, *it++);
            m_out.append(char(0xf0 | (code >> 18)));
            m_out.append(char(0x80 | ((code >> 12) & 0x3f)));
            m_out.append(char(0x80 | ((code >> 6) & 0x3f)));
            m_out.append(char(0x80 | (code & 0x3f)));
        } else if (QChar::isSurrogate(unit)) {
            appendEscape(m_out, unit);
        } else {
            m_out.append(char(0xe0 | (unit >> 12)));
            m_out.append(char(0x80 | ((unit >> 6) & 0x3f)));
            m_out.append(char(0x80 | (unit & 0x3f)));
        }
    }
    m_out.append('"');
    m_needsComma = true;
}

void JsonWriter::boolean(bool value)
{
    separate();
    m_out.append(value ? "true" : "false");
    m_needsComma = true;
}

void JsonWriter::integer(qint64 value)
{
    separate();
    m_out.append(QByteArray::number(value));
    m_needsComma = true;
}

void JsonWriter::number(double value)
{
    separate();
    m_out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    m_needsComma = true;
}

void JsonWriter::null()
{
    separate();
    m_out.append("null");
    m_needsComma = true;
}

void JsonWriter::member(QLatin1String name, const QJsonValue &value)
{
    if (value.isUndefined())
        return;
    key(name);
    this->value(value);
}

void JsonWriter::value(const QJsonValue &value)
{
    separate();
    m_out.append(Coding::toJsonBytes(value));
    m_needsComma = true;
}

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

void Coder<double>::write(double value, JsonWriter &writer)
{
    writer.number(Coder<double>::encode(value).toDouble());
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
