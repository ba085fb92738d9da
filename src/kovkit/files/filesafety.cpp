#include "files/filesafety.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace kov::FileSafety {

namespace {

// Every character sanitizePreview() removes lies in the Basic Multilingual Plane, so a check per UTF-16 unit
// never splits a pair.
bool isRemovedFromPreview(char16_t c)
{
    return (c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == 0x0B || c == 0x0C || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isCellSpace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

// The cells of one line: a double quote flips quoting and is dropped; a comma outside quotes ends a cell.
QList<QList<char32_t>> splitCSVLine(QStringView line)
{
    QList<QList<char32_t>> cells;
    QList<char32_t> cell;
    bool quoted = false;
    for (const char32_t c : line.toUcs4()) {
        if (c == U'"')
            quoted = !quoted;
        else if (c == U',' && !quoted)
            cells.append(std::exchange(cell, {}));
        else
            cell.append(c);
    }
    cells.append(cell);
    return cells;
}

// The whole cell reads as a number by the C library's rules in the C locale, whatever locale the app runs in.
bool isCNumber(const QList<char32_t> &cell)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const QByteArray text = QString::fromUcs4(cell.constData(), cell.size()).toUtf8();
    if (text.isEmpty() || !cLocale)
        return false;
    char *end = nullptr;
    ::strtod_l(text.constData(), &end, cLocale);
    return end == text.constData() + text.size();
}

bool isFormulaLike(QList<char32_t> cell)
{
    while (!cell.isEmpty() && isCellSpace(cell.first()))
        cell.removeFirst();
    while (!cell.isEmpty() && isCellSpace(cell.last()))
        cell.removeLast();
    if (cell.isEmpty())
        return false;
    const char32_t first = cell.first();
    if (first == U'=' || first == U'@')
        return true;
    if (first != U'+' && first != U'-')
        return false;
    if (isCNumber(cell))
        return false;
    if (cell.size() == 1)
        return true;
    const char32_t second = cell.at(1);
    return !(QChar::isNumber(second) || second == U'.');
}

// Positions of the boundaries between the characters a user sees, the text's start and end among them.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        boundaries.append(finder.position());
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

// The longest start of `text` made of whole characters that fits `budget` bytes in UTF-8; when not even the
// first character fits (hundreds of combining marks), the longest start of whole code points.
QString cutToBytes(const QString &text, qsizetype budget)
{
    if (text.toUtf8().size() <= budget)
        return text;
    QString kept;
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    for (qsizetype i = 1; i < boundaries.size(); ++i) {
        const QString longer = text.first(boundaries.at(i));
        if (longer.toUtf8().size() > budget)
            break;
        kept = longer;
    }
    if (!kept.isEmpty())
        return kept;
    qsizetype bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        bytes += one.toUtf8().size();
        if (bytes > budget)
            break;
        kept += one;
    }
    return kept;
}

// Dots and blanks are stripped together until neither leads: stripping the dots of "..\u2009a" first would
// leave a name that starts with a blank.
QString withoutLeadingDotsAndBlanks(const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    return name.sliced(start);
}

} // namespace

QString sanitizePreview(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isRemovedFromPreview(c.unicode()))
            out.append(c);
    return out;
}

QString displayName(const QString &name)
{
    QString out = sanitizePreview(name);
    for (QChar &c : out)
        if (c == u'\t' || isLineBreak(c.unicode()))
            c = u' ';
    return out;
}

bool csvHasFormulaLikeCells(const QString &text)
{
    qsizetype start = 0;
    const auto examine = [&text](qsizetype from, qsizetype to) {
        if (to == from)
            return false;
        for (const QList<char32_t> &cell : splitCSVLine(QStringView(text).sliced(from, to - from)))
            if (isFormulaLike(cell))
                return true;
        return false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i).unicode()))
            continue;
        if (examine(start, i))
            return true;
        start = i + 1; // a CR LF pair leaves an empty line between the two, which is skipped
    }
    return examine(start, text.size());
}

QString safeFileName(const QString &name, const QString &fallbackExtension)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate ||
            c == U'/' || c == U':' || c == U'\\')
            continue;
        cleaned.append(QString::fromUcs4(&c, 1));
    }
    cleaned = withoutLeadingDotsAndBlanks(cleaned.trimmed());

    // The extension is what follows the last dot; a name ending in a dot has none.
    const qsizetype dot = cleaned.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && dot < cleaned.size() - 1;
    const QString base = hasExtension ? cleaned.first(dot) : cleaned;
    const QString extension = hasExtension ? cleaned.sliced(dot + 1) : QString();

    const QList<qsizetype> boundaries = graphemeBoundaries(cleaned);
    QString result = cleaned;
    QString keptBase = base;
    if (boundaries.size() - 1 >= 101) {
        const QList<qsizetype> baseBoundaries = graphemeBoundaries(base);
        keptBase = base.first(baseBoundaries.at(std::min<qsizetype>(80, baseBoundaries.size() - 1)));
        result = hasExtension ? keptBase + u'.' + extension : keptBase;
    }

    // Characters are no measure of bytes: 100 of them may take 400 bytes, past what a folder allows.
    if (result.toUtf8().size() > maxNameBytes) {
        const qsizetype extensionBytes = hasExtension ? 1 + extension.toUtf8().size() : 0;
        QString cut;
        // A plain extension is kept whole; one that leaves no room for the base is cut with the rest.
        if (hasExtension && extensionBytes < maxNameBytes / 2) {
            const QString cutBase = cutToBytes(keptBase, maxNameBytes - extensionBytes);
            if (!cutBase.isEmpty())
                cut = cutBase + u'.' + extension;
        }
        if (cut.isEmpty())
            cut = cutToBytes(result, maxNameBytes);
        result = cut;
    }

    // A cut can end the name in a blank, which a second pass would trim: the name is final as it is returned.
    result = result.trimmed();
    if (result.isEmpty())
        return u"file."_s + fallbackExtension;
    return result;
}

} // namespace kov::FileSafety
