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

} // namespace kov::JsonReader
