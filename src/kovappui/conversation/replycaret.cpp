#include "replycaret.h"

#include "conversation/replydocument.h"
#include "conversation/replylines.h"
#include "conversation/replytextitem.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace kov::ReplyCaret {

namespace {

// How far around the caret the boundaries of characters and words are looked for: a word longer than this is
// taken in steps of it.
constexpr int reach = 32 * 1024;

const QChar lineBreak(QChar::LineSeparator);

// The boundaries of `type` in the text around `position`, within its paragraph and the reach: the last at or
// before it and the first after it.
std::pair<int, int> around(const ReplyDocument &document, int position, QTextBoundaryFinder::BoundaryType type)
{
    const auto [paragraphStart, paragraphEnd] = paragraphAt(document, position);
    const int from = std::max(paragraphStart, position - reach);
    const int to = std::min(paragraphEnd, position + reach);
    if (from >= to)
        return {position, position};
    QTextBoundaryFinder finder(type, QStringView(document.text()).sliced(from, to - from));
    finder.setPosition(position - from);
    const qsizetype at = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(position - from);
    const qsizetype after = finder.toNextBoundary();
    return {from + int(std::max<qsizetype>(at, 0)), after < 0 ? to : from + int(after)};
}

// The next (or previous) start of a word from `position`, within the reach; a break counts as one.
int nextWordStart(const ReplyDocument &document, int position, bool forward)
{
    const QString &text = document.text();
    const int length = document.length();
    const int from = std::max(0, position - reach);
    const int to = std::min(length, position + reach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, QStringView(text).sliced(from, to - from));
    finder.setPosition(position - from);
    for (;;) {
        const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (next < 0)
            return forward ? to : from;
        const QChar at = from + next < length ? text.at(from + int(next)) : QChar();
        if ((finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || at == lineBreak || from + next == length ||
            next == 0)
            return from + int(next);
    }
}

} // namespace

std::pair<int, int> paragraphAt(const ReplyDocument &document, int position)
{
    const QString &text = document.text();
    position = std::clamp(position, 0, document.length());
    const qsizetype before = position > 0 ? text.lastIndexOf(lineBreak, position - 1) : -1;
    const qsizetype after = text.indexOf(lineBreak, position);
    return {int(before + 1), after < 0 ? document.length() : int(after)};
}

std::pair<int, int> wordAt(const ReplyDocument &document, int position)
{
    return around(document, position, QTextBoundaryFinder::Word);
}

int stepped(const ReplyTextItem &item, int position, Step step, std::optional<qreal> &x)
{
    const ReplyDocument &document = item.document();
    const ReplyLines &lines = item.lines();
    const int length = document.length();
    if (step != Step::lineUp && step != Step::lineDown)
        x.reset();
    switch (step) {
    case Step::back:
        if (position <= 0)
            return 0;
        return around(document, position - 1, QTextBoundaryFinder::Grapheme).first;
    case Step::forward:
        if (position >= length)
            return length;
        return around(document, position, QTextBoundaryFinder::Grapheme).second;
    case Step::wordBack: return position <= 0 ? 0 : nextWordStart(document, position, false);
    case Step::wordForward: return position >= length ? length : nextWordStart(document, position, true);
    case Step::lineUp:
    case Step::lineDown: {
        const int index = lines.lineOf(position);
        if (index < 0)
            return position;
        if (!x)
            x = item.positionToRectangle(position).x();
        const int next = index + (step == Step::lineUp ? -1 : 1);
        if (next < 0)
            return 0;
        if (next >= lines.count())
            return length;
        const ReplyLines::Line line = lines.line(next);
        return item.positionAt(*x, line.y + line.height / 2);
    }
    case Step::lineStart:
    case Step::lineEnd: {
        const int index = lines.lineOf(position);
        if (index < 0)
            return step == Step::lineStart ? 0 : length;
        const ReplyLines::Line line = lines.line(index);
        if (step == Step::lineStart)
            return line.start;
        // Before the break that ends the line, or the blank a wrapped line ends with.
        int end = line.start + line.length;
        if (end > line.start &&
            (document.text().at(end - 1) == lineBreak || (end < length && document.text().at(end - 1).isSpace())))
            --end;
        return end;
    }
    case Step::textStart: return 0;
    case Step::textEnd: return length;
    }
    return position;
}

} // namespace kov::ReplyCaret
