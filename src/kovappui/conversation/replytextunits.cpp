#include "replytextunits.h"

#include "conversation/replydocument.h"
#include "conversation/replylines.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kov::ReplyTextUnits {

namespace {

// Words and sentences are looked for this far around an offset, four times as far each time one reaches the edge
// of what was read, up to the last reach: a "word" of megabytes is read that far to either side.
constexpr int firstReach = 256;
constexpr int lastReach = 64 * 1024;
// Unicode's rules look a character or two to either side: a boundary this near an edge cut in the middle of a
// paragraph is looked for again with more around it.
constexpr int edgeContext = 4;

const QChar lineBreak(QChar::LineSeparator);

// From after the break before `offset` to after the break that ends its paragraph.
Range paragraph(const QString &text, int offset)
{
    const int start = int(QStringView(text).first(offset).lastIndexOf(lineBreak)) + 1;
    const int end = int(text.indexOf(lineBreak, offset));
    return {start, end < 0 ? int(text.size()) : end + 1};
}

// The unit of `type` that holds `offset`, as Qt's own text items find one: from the last start or end of an item
// at or before it to the first after it, within its paragraph.
Range found(const QString &text, int offset, QTextBoundaryFinder::BoundaryType type)
{
    const int length = int(text.size());
    const QStringView all(text);
    for (int reach = firstReach;; reach *= 4) {
        int from = std::max(0, offset - reach);
        int to = std::min(length, offset + reach);
        if (const qsizetype at = all.sliced(from, offset - from).lastIndexOf(lineBreak); at >= 0)
            from += int(at) + 1;
        if (const qsizetype at = all.sliced(offset, to - offset).indexOf(lineBreak); at >= 0)
            to = offset + int(at) + 1;
        const bool cutBefore = from > 0 && text[from - 1] != lineBreak;
        const bool cutAfter = to < length && text[to - 1] != lineBreak;
        if (cutBefore && text[from].isLowSurrogate())
            --from;
        if (cutAfter && text[to].isLowSurrogate())
            ++to;

        const int size = to - from;
        const int at = offset - from;
        constexpr auto item = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        QTextBoundaryFinder finder(type, text.constData() + from, size);
        finder.setPosition(at);
        while (finder.position() > 0 && !(finder.boundaryReasons() & item))
            finder.toPreviousBoundary();
        const int start = int(std::max<qsizetype>(0, finder.position()));
        int end = at;
        finder.setPosition(at);
        while (end < size) {
            end = int(finder.toNextBoundary());
            if (end < 0) {
                end = size;
                break;
            }
            if (finder.boundaryReasons() & item)
                break;
        }
        const bool startCut = cutBefore && start < edgeContext;
        const bool endCut = cutAfter && end > size - edgeContext;
        if ((!startCut && !endCut) || reach >= lastReach)
            return {from + start, from + end};
    }
}

// The line the reply draws at `offset`; while it is not laid out yet (a worker is at it), the sentence.
Range line(const ReplyDocument &document, const ReplyLines &lines, int offset)
{
    const int index = lines.lineOf(offset);
    if (index >= 0 && lines.isLaidOut(offset)) {
        const ReplyLines::Line held = lines.line(index);
        const int end = held.start + held.length;
        if (held.start <= offset && (offset < end || end == document.length()))
            return {held.start, end};
    }
    return found(document.text(), offset, QTextBoundaryFinder::Sentence);
}

} // namespace

Range at(const ReplyDocument &document, const ReplyLines &lines, int offset, QAccessible::TextBoundaryType type)
{
    const int length = document.length();
    if (offset < 0 || offset > length)
        return {};
    switch (type) {
    case QAccessible::CharBoundary:
        return offset < length ? found(document.text(), offset, QTextBoundaryFinder::Grapheme) : Range();
    case QAccessible::WordBoundary: return found(document.text(), offset, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary: return found(document.text(), offset, QTextBoundaryFinder::Sentence);
    case QAccessible::ParagraphBoundary: return paragraph(document.text(), offset);
    case QAccessible::LineBoundary: return line(document, lines, offset);
    case QAccessible::NoBoundary: return {0, length};
    }
    return {};
}

Range before(const ReplyDocument &document, const ReplyLines &lines, int offset, QAccessible::TextBoundaryType type)
{
    if (type == QAccessible::NoBoundary || offset < 0 || offset > document.length())
        return {};
    const Range held = at(document, lines, offset, type);
    const int start = held.isNone() ? offset : held.start;
    return start > 0 ? at(document, lines, start - 1, type) : Range();
}

Range after(const ReplyDocument &document, const ReplyLines &lines, int offset, QAccessible::TextBoundaryType type)
{
    if (type == QAccessible::NoBoundary)
        return {};
    const Range held = at(document, lines, offset, type);
    return !held.isNone() && held.end > offset && held.end < document.length() ? at(document, lines, held.end, type)
                                                                               : Range();
}

} // namespace kov::ReplyTextUnits
