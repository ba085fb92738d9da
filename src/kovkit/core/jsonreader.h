#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kov::JsonReader {

// JSON text read into Qt's JSON values. Qt's reader takes a string with any escape in it one character at a
// time, and a long reply is megabytes of paragraphs, each ending in "\n"; this one copies the text between
// escapes whole. It reads only plain JSON: valid UTF-8, escapes that make whole characters, no key twice in
// an object, nesting of a few hundred levels, numbers whose value Qt's reader would give alike. Anything
// else gives nothing, and Qt's reader decides what such text means; so nothing means "not read here", never
// "not JSON".
std::optional<QJsonValue> read(QByteArrayView bytes);

// One JSON string, `at` just past its opening quote: its text into `out`, `at` past its closing quote. False,
// `at` anywhere, when the string is not plain as above or has no end before `end`.
bool readString(const char *&at, const char *end, QString &out);

// A place in JSON text and the steps every reader of it takes: a reader of one known shape (the live feed's
// deltas) reads through it as the general one does.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    {}

protected:
    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }
    // Past blanks, `c` when it comes next.
    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    // Past blanks, a plain string (see readString).
    bool string(QString &out) { return take('"') && readString(m_at, m_end, out); }

    const char *m_at;
    const char *m_end;
};

} // namespace kov::JsonReader
