#pragma once

// How the skill and memory forms read what was typed: trimming, counting, comparing and splitting as a
// reader sees the text, not as code units.

#include <QString>
#include <QStringList>

namespace kov::TextRules {

// Without white space and line breaks at both ends (Unicode separators, U+0009 to U+000D and U+0085).
QString trimmed(const QString &text);
// User-perceived characters (grapheme clusters).
qsizetype graphemeCount(const QString &text);
// Canonically equivalent: a precomposed letter equals its decomposed form; case matters.
bool sameText(const QString &a, const QString &b);
// Split at every line break (LF, VT, FF, CR, CR LF, U+0085, U+2028, U+2029); each piece trimmed, empty
// pieces dropped.
QStringList lines(const QString &text);
// Letters, marks, digits and "_" only (of every script).
bool isIdentifier(const QString &text);

} // namespace kov::TextRules
