#include "core/jsonreader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kov::JsonReader {

namespace {

// Deeper text goes to Qt's reader, which reads it without this reader's recursion.
constexpr int depthLimit = 256;
// Whole numbers of more digits may not fit in 64 bits, where Qt's reader keeps an integer or a double by
// rules of its own.
constexpr int wholeDigitLimit = 18;

// `from`..`to`, which holds no quote and no escape, written at `out`: ASCII widened as it is, the rest decoded
// once it is known to be valid UTF-8.
QChar *appendRun(QChar *out, const char *from, const char *to)
{
    for (; from != to; ++from) {
        const auto c = static_cast<uchar>(*from);
        if (c >= 0x80)
            break;
        *out++ = QChar(char16_t(c));
    }
    if (from == to)
        return out;
    const QByteArrayView rest(from, to - from);
    if (!rest.isValidUtf8())
        return nullptr;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder.appendToBuffer(out, rest);
}

bool hex(const char *&at, char16_t &unit)
{
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *at++;
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        unit = char16_t(unit * 16 + digit);
    }
    return true;
}

class Reader : Cursor
{
public:
    using Cursor::Cursor;

    std::optional<QJsonValue> document()
    {
        QJsonValue out;
        if (!value(out, 0))
            return std::nullopt;
        skipSpace();
        if (m_at != m_end)
            return std::nullopt;
        return out;
    }

private:
    bool value(QJsonValue &out, int depth)
    {
        skipSpace();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{': return depth < depthLimit && object(out, depth + 1);
        case '[': return depth < depthLimit && array(out, depth + 1);
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = QJsonValue(text);
            return true;
        }
        case 't': return word("true", QJsonValue(true), out);
        case 'f': return word("false", QJsonValue(false), out);
        case 'n': return word("null", QJsonValue(QJsonValue::Null), out);
        default: return number(out);
        }
    }

    bool word(QByteArrayView text, const QJsonValue &meaning, QJsonValue &out)
    {
        if (m_end - m_at < text.size() || QByteArrayView(m_at, text.size()) != text)
            return false;
        m_at += text.size();
        out = meaning;
        return true;
    }

    bool object(QJsonValue &out, int depth)
    {
        ++m_at;
        QVarLengthArray<std::pair<QString, QJsonValue>, 24> members;
        if (!take('}')) {
            do {
                QString key;
                if (!string(key) || !take(':'))
                    return false;
                QJsonValue member;
                if (!value(member, depth))
                    return false;
                members.emplace_back(std::move(key), std::move(member));
            } while (take(','));
            if (!take('}'))
                return false;
        }
        // An object keeps its keys in order: inserted in that order, each goes at the end rather than
        // moving all the others.
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        const auto twice = std::adjacent_find(members.cbegin(), members.cend(),
                                              [](const auto &a, const auto &b) { return a.first == b.first; });
        if (twice != members.cend())
            return false;
        QJsonObject object;
        for (const auto &[key, member] : members)
            object.insert(key, member);
        out = object;
        return true;
    }

    bool array(QJsonValue &out, int depth)
    {
        ++m_at;
        QJsonArray array;
        if (!take(']')) {
            do {
                QJsonValue element;
                if (!value(element, depth))
                    return false;
                array.append(element);
            } while (take(','));
            if (!take(']'))
                return false;
        }
        out = array;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool digits()
    {
        const char *start = m_at;
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
        return m_at != start;
    }

    bool number(QJsonValue &out)
    {
        const char *start = m_at;
        const bool negative = *m_at == '-';
        if (negative)
            ++m_at;
        const char *whole = m_at;
        if (!digits() || (*whole == '0' && m_at - whole > 1))
            return false;
        const auto wholeDigits = m_at - whole;
        bool integer = true;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!digits())
                return false;
            integer = false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return false;
            integer = false;
        }
        if (integer) {
            // Minus zero is a double of its own to some readers: left to Qt's.
            if (wholeDigits > wholeDigitLimit || (negative && *whole == '0'))
                return false;
            qint64 value = 0;
            for (const char *digit = whole; digit != m_at; ++digit)
                value = value * 10 + (*digit - '0');
            out = QJsonValue(negative ? -value : value);
            return true;
        }
        bool ok = false;
        const double value = QByteArrayView(start, m_at - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        out = QJsonValue(value);
        return true;
    }
};

} // namespace

std::optional<QJsonValue> read(QByteArrayView bytes)
{
    return Reader(bytes).document();
}

bool readString(const char *&at, const char *end, QString &out)
{
    // Where the string ends, and whether it is ASCII without an escape, which is copied as it is.
    bool plain = true;
    const char *close = at;
    while (close != end && *close != '"') {
        const auto c = static_cast<uchar>(*close);
        if (c < 0x20)
            return false;
        if (c == '\\') {
            plain = false;
            if (++close == end)
                return false;
        } else if (c >= 0x80) {
            plain = false;
        }
        ++close;
    }
    if (close == end)
        return false;
    if (plain) {
        out = QString::fromLatin1(at, close - at);
        at = close + 1;
        return true;
    }
    // Never longer in UTF-16 than in bytes.
    out = QString(close - at, Qt::Uninitialized);
    QChar *written = out.data();
    const char *run = at;
    const char *p = at;
    while (p != close) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        written = appendRun(written, run, p);
        if (!written)
            return false;
        ++p;
        switch (*p++) {
        case '"': *written++ = u'"'; break;
        case '\\': *written++ = u'\\'; break;
        case '/': *written++ = u'/'; break;
        case 'b': *written++ = u'\b'; break;
        case 'f': *written++ = u'\f'; break;
        case 'n': *written++ = u'\n'; break;
        case 'r': *written++ = u'\r'; break;
        case 't': *written++ = u'\t'; break;
        case 'u': {
            // A character outside the basic plane comes as its two halves; a half alone is not plain.
            char16_t unit = 0;
            if (close - p < 4 || !hex(p, unit) || QChar::isLowSurrogate(unit))
                return false;
            *written++ = QChar(unit);
            if (QChar::isHighSurrogate(unit)) {
                char16_t low = 0;
                if (close - p < 6 || p[0] != '\\' || p[1] != 'u')
                    return false;
                p += 2;
                if (!hex(p, low) || !QChar::isLowSurrogate(low))
                    return false;
                *written++ = QChar(low);
            }
            break;
        }
        default: return false;
        }
        run = p;
    }
    written = appendRun(written, run, close);
    if (!written)
        return false;
    out.truncate(written - out.constData());
    at = close + 1;
    return true;
}

} // namespace kov::JsonReader
