#include "replylines.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kov {

namespace {

// A line stands this much taller than its text, as a paragraph of replies always has (line-height 125%).
constexpr qreal lineSpacing = 1.25;
// A worker lays out this many characters at a time: the glyphs of a slice are let go before the next one, and
// a pass given up stops within a slice.
constexpr int sliceLength = 16 * 1024;
// Narrower than a few words, a reply is being laid out, not shown: a layout gives it no width, or a passing one,
// before its own.
constexpr qreal leastWidth = 64;
// A long text given to a worker has its last lines laid out at once when they start a line of their own (after
// a break) no further than this from its end: a reply opened at its end shows it while the worker lays out the
// rest, and a line that starts after a break breaks where it does whatever came before it.
constexpr int tailLength = 12 * 1024;
// A worker is given a copy of the text it lays out up to this many characters, else the document's own.
constexpr int ownedStretch = 1024 * 1024;

// What long texts laid out to, kept for the app's life within a bound: a reply's row made again (scrolled away
// and back, its Kov opened again) finds its lines at once, and stands as tall as it did.
struct Kept
{
    size_t text = 0;
    qsizetype length = 0;
    qreal width = 0;
    QString font;
    friend bool operator==(const Kept &, const Kept &) = default;
};

size_t qHash(const Kept &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.length, key.width, key.font);
}

// Some two dozen bytes a line: about 25 MB.
constexpr qsizetype keptLines = 1000000;

struct KeptLines
{
    QHash<Kept, QList<ReplyLines::Line>> lines;
    QList<Kept> order;
    qsizetype count = 0;

    // Keeps what `key` laid out to, or the start of it: a row let go of while its reply is laid out takes it up
    // again where it was. A text laid out whole is kept at that width alone: a reply is opened again at the
    // window's width, and one the window has left is of no use to it. (A start kept from a width the window
    // only passed through lets go of nothing.)
    void keep(const Kept &key, const QList<ReplyLines::Line> &laid, bool whole)
    {
        if (laid.isEmpty() || laid.size() > keptLines)
            return;
        if (const auto found = lines.constFind(key); found != lines.cend()) {
            if (found->size() >= laid.size())
                return;
            count -= found->size();
            lines.remove(key);
            order.removeOne(key);
        }
        for (qsizetype i = order.size() - 1; whole && i >= 0; --i) {
            const Kept &other = order[i];
            if (other.text == key.text && other.length == key.length && other.font == key.font) {
                count -= lines.take(other).size();
                order.removeAt(i);
            }
        }
        while (count + laid.size() > keptLines && !order.isEmpty()) {
            count -= lines.take(order.takeFirst()).size();
        }
        lines.insert(key, laid);
        order.append(key);
        count += laid.size();
    }
};

std::atomic<qint64> workersLaidOut = 0;

KeptLines &kept()
{
    static KeptLines known;
    return known;
}

qreal heightOf(const QTextLine &line)
{
    // As a text document spaces the lines of a paragraph with a proportional line height.
    return std::ceil(line.ascent() + line.descent() + line.leading()) * lineSpacing;
}

// A font of this thread's own: fonts shared between threads share what they have looked up.
QFont fontFrom(const QString &description)
{
    QFont font;
    font.fromString(description);
    return font;
}

} // namespace

ReplyLines::ReplyLines(QObject *parent)
    : QObject(parent)
{
    // What a worker lays out is taken a few times a second, not at every slice: each take lays the list out.
    m_taking.setSingleShot(true);
    m_taking.setInterval(40);
    connect(&m_taking, &QTimer::timeout, this, &ReplyLines::take);
    watch();
}

ReplyLines::~ReplyLines()
{
    // What the worker has laid out so far is kept for the next row made for the same reply.
    if (m_running && m_dirtySince < 0 && m_document) {
        QList<Line> laid = m_lines;
        const QFuture<QList<Line>> future = m_watcher.future();
        for (int i = m_taken; i < future.resultCount(); ++i)
            laid += future.resultAt(i);
        kept().keep(Kept{m_document->textHash(), m_document->length(), m_width, m_font.toString()}, laid, false);
    }
    cancelJob();
}

void ReplyLines::watch()
{
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this, [this] {
        if (!m_taking.isActive())
            m_taking.start();
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ReplyLines::take);
}

qint64 ReplyLines::laidOutByWorkers()
{
    return workersLaidOut.load();
}

qsizetype ReplyLines::keptLineCount()
{
    return kept().count;
}

void ReplyLines::keepWhole()
{
    // Whichever job laid out the last of them: a reply taken up from its kept start is kept whole once done,
    // or it would be laid out from there again at every reopening.
    if (m_keepWhenDone && laidOut() >= length() && m_document)
        kept().keep(Kept{m_document->textHash(), length(), m_width, m_font.toString()}, m_lines, true);
}

QTextOption ReplyLines::textOption(const QFont &font)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    option.setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(u' '));
    return option;
}

void ReplyLines::setDocument(const ReplyDocument *document)
{
    m_document = document;
    reset();
}

void ReplyLines::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    reset();
}

void ReplyLines::setFont(const QFont &font)
{
    if (font == m_font && font.toString() == m_font.toString())
        return;
    m_font = font;
    reset();
}

bool ReplyLines::wraps() const
{
    return m_document && m_width >= leastWidth;
}

int ReplyLines::length() const
{
    return m_document ? m_document->length() : 0;
}

int ReplyLines::laidOut() const
{
    return m_lines.isEmpty() ? 0 : m_lines.last().start + m_lines.last().length;
}

int ReplyLines::restEnd() const
{
    return m_tail.isEmpty() ? length() : m_tailStart;
}

bool ReplyLines::isComplete() const
{
    return laidOut() >= length() && m_tail.isEmpty() && !m_running &&
           (!m_document || m_document->unread() == ReplyDocument::Unread{});
}

bool ReplyLines::isLaidOut(int position) const
{
    return position <= laidOut() || (!m_tail.isEmpty() && position >= m_tailStart);
}

qreal ReplyLines::tailTop() const
{
    return m_laidHeight + m_restHeight;
}

ReplyLines::Line ReplyLines::line(int index) const
{
    const int head = int(m_lines.size());
    if (index < head)
        return m_lines.at(index);
    Line line = m_tail.at(index - head);
    line.y += tailTop();
    return line;
}

QList<ReplyLines::Line> ReplyLines::lines() const
{
    QList<Line> all = m_lines;
    for (int i = int(m_lines.size()); i < count(); ++i)
        all.append(line(i));
    return all;
}

int ReplyLines::chunkOf(int index) const
{
    const int head = int(m_lines.size());
    if (index < head)
        return index / chunkLines;
    return (head + chunkLines - 1) / chunkLines + (index - head) / chunkLines;
}

std::pair<int, int> ReplyLines::chunkSpan(int chunk) const
{
    const int head = int(m_lines.size());
    const int headChunks = (head + chunkLines - 1) / chunkLines;
    if (chunk < headChunks)
        return {chunk * chunkLines, std::min(head, (chunk + 1) * chunkLines) - 1};
    const int first = head + (chunk - headChunks) * chunkLines;
    return {first, std::min(count(), first + chunkLines) - 1};
}

void ReplyLines::reset()
{
    cancelJob();
    m_lines.clear();
    m_tail.clear();
    m_beyond.clear();
    m_laidHeight = 0;
    layOutRest(0);
}

void ReplyLines::changed(int position)
{
    if (!m_tail.isEmpty() && position > m_tailStart) {
        // Only the last lines, laid out at once: the lines from the one before the one that holds the character
        // before the change.
        const auto holding = std::upper_bound(m_tail.cbegin(), m_tail.cend(), position - 1,
                                              [](int at, const Line &line) { return at < line.start; });
        const qsizetype keep = std::max<qsizetype>(0, holding - m_tail.cbegin() - 2);
        const int firstLine = int(m_lines.size() + keep);
        m_tail.resize(keep);
        const int from = m_tail.isEmpty() ? m_tailStart : m_tail.last().start + m_tail.last().length;
        const qreal y = m_tail.isEmpty() ? 0 : m_tail.last().y + m_tail.last().height;
        m_tail += layOutFrom(m_document->text(), m_document->spans(), from, length(), y, fontFrom(m_font.toString()),
                             m_width, nullptr);
        Q_EMIT linesChanged(firstLine);
        return;
    }
    // Before the last lines, the text after the change may stand at other places: they go.
    const bool hadTail = !m_tail.isEmpty();
    m_tail.clear();
    m_beyond.clear();
    if (m_running && position > laidOut()) {
        // The worker's lines before the change hold; it goes on, and what it brings is cut there.
        m_dirtySince = m_dirtySince < 0 ? position : std::min(m_dirtySince, position);
        countRest();
        Q_EMIT linesChanged(hadTail ? int(m_lines.size()) : count());
        return;
    }
    cancelJob();
    cut(position);
    layOutRest(count());
}

void ReplyLines::cut(int position)
{
    // The line holding the character before the change may break elsewhere now, and so may the line before it,
    // whose end depends on whether the next word fits.
    if (position <= 0) {
        m_lines.clear();
    } else {
        const int holding = lineOf(position - 1);
        m_lines.resize(std::clamp(holding - 1, 0, int(m_lines.size())));
    }
    m_laidHeight = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
}

void ReplyLines::layOutRest(int firstLine)
{
    if (m_running) {
        Q_EMIT linesChanged(firstLine);
        return;
    }
    const int length = this->length();
    int from = laidOut();
    if (!wraps() || (from >= restEnd() && !m_lines.isEmpty())) {
        mergeTail();
        countRest();
        Q_EMIT linesChanged(firstLine);
        return;
    }
    const QString description = m_font.toString();
    // Lines laid out from the start, by this job or taken from those kept: kept whole once they reach the end.
    // Never for lines laid out on from elsewhere (a delta's): each would read the whole text again to be kept.
    m_keepWhenDone = from == 0 && length >= m_workerLength;
    if (m_keepWhenDone) {
        const Kept key{m_document->textHash(), length, m_width, description};
        if (const auto found = kept().lines.constFind(key); found != kept().lines.cend()) {
            m_lines = found.value();
            m_laidHeight = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
            // Laid out whole, or only its start when the row that laid it out went before the end.
            if (laidOut() >= length) {
                m_tail.clear();
                countRest();
                Q_EMIT linesChanged(firstLine);
                return;
            }
        }
    }
    from = laidOut();
    // Up to the last lines, or to the end when they were laid out from a word's start.
    const int end = m_tail.isEmpty() || m_tailExact ? restEnd() : length;
    if (end - from < m_workerLength) {
        m_lines += layOutFrom(m_document->text(), m_document->spans(), from, end, m_laidHeight, fontFrom(description),
                              m_width, nullptr);
        m_laidHeight = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
        if (!m_tailExact)
            m_tail.clear();
        mergeTail();
        keepWhole();
        countRest();
        Q_EMIT linesChanged(firstLine);
        return;
    }
    if (m_tail.isEmpty()) {
        // The last lines now: from a break near the end, where they start whatever came before; else (one
        // paragraph, or lines longer than that) from a word's start, where the whole's lines break alike from
        // the first of its lines that starts where one of these does, a few lines on: the worker's lines are
        // taken up to there.
        const QString &text = m_document->text();
        const int near = std::max(from, length - tailLength);
        const qsizetype lineBreak = text.indexOf(QChar(QChar::LineSeparator), near);
        qsizetype start = lineBreak >= 0 ? lineBreak + 1 : -1;
        m_tailExact = start >= 0;
        for (qsizetype at = near; start < 0 && at + 1 < length; ++at)
            if (text.at(at).isSpace() && !text.at(at + 1).isSpace())
                start = at + 1;
        if (start > from && start < length) {
            m_tailStart = int(start);
            m_tail =
                layOutFrom(text, m_document->spans(), m_tailStart, length, 0, fontFrom(description), m_width, nullptr);
        }
    }
    const int workerEnd = m_tail.isEmpty() || m_tailExact ? restEnd() : length;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_running = true;
    m_jobStart = from;
    m_dirtySince = -1;
    m_taken = 0;
    m_beyond.clear();
    // A short stretch (a long delta's lines) is the worker's own copy: the document shared with a worker is
    // copied whole by the next delta added to it. A long one (a reply opened) is shared, and copied at most once.
    QString text = m_document->text();
    QList<ReplyDocument::Span> spans = m_document->spans();
    int offset = 0;
    if (workerEnd - from <= ownedStretch && from > 0) {
        offset = from;
        // With the character after it, where there is one: the worker tells the text's end from a stretch's.
        text = text.sliced(from, std::min(length, workerEnd + 1) - from);
        const auto first = std::upper_bound(spans.cbegin(), spans.cend(), from,
                                            [](int at, const ReplyDocument::Span &span) { return at < span.start; });
        QList<ReplyDocument::Span> own(first == spans.cbegin() ? first : std::prev(first), spans.cend());
        for (ReplyDocument::Span &span : own)
            span.start -= offset;
        spans = std::move(own);
    }
    auto work = [text = std::move(text), spans = std::move(spans), offset, from = from - offset,
                 end = workerEnd - offset, y = m_laidHeight, description, width = m_width,
                 cancel = m_cancel](QPromise<QList<Line>> &promise) {
        layOutFrom(text, spans, from, end, y, fontFrom(description), width, cancel.get(),
                   [&promise, offset](QList<Line> slice) {
                       qint64 characters = 0;
                       for (Line &line : slice) {
                           line.start += offset;
                           characters += line.length;
                       }
                       workersLaidOut += characters;
                       promise.addResult(std::move(slice));
                   });
    };
    // Handed over at the next turn of the event loop: lines asked for at a width a row only passes through (its
    // delegate made, then sized to the list) are let go before any work is done for them.
    QTimer::singleShot(0, this, [this, cancel = m_cancel, work = std::move(work)]() mutable {
        if (cancel != m_cancel || cancel->load())
            return;
        m_workerStarted = true;
        m_watcher.setFuture(QtConcurrent::run(std::move(work)));
    });
    countRest();
    Q_EMIT linesChanged(firstLine);
}

void ReplyLines::take()
{
    if (!m_running || !m_workerStarted || !m_cancel || m_cancel->load())
        return;
    m_taking.stop();
    const QFuture<QList<Line>> future = m_watcher.future();
    const int firstLine = int(m_lines.size());
    bool changedMeanwhile = false;
    bool joined = false;
    for (; m_taken < future.resultCount() && !changedMeanwhile && !joined; ++m_taken) {
        for (const Line &line : future.resultAt(m_taken)) {
            if (m_dirtySince >= 0 && line.start + line.length >= m_dirtySince) {
                changedMeanwhile = true;
                break;
            }
            if (!m_tail.isEmpty() && !m_tailExact && line.start >= m_tailStart) {
                // Past where the last lines start: held back until one of them starts where this one does.
                if (joinTail(line)) {
                    joined = true;
                    break;
                }
                m_beyond.append(line);
                continue;
            }
            m_lines.append(line);
        }
    }
    m_laidHeight = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
    if (joined) {
        cancelJob();
        m_dirtySince = -1;
        keepWhole();
        layOutRest(firstLine);
        return;
    }
    if (changedMeanwhile) {
        // What changed is laid out again, from the line before the one that holds it on.
        const int since = m_dirtySince;
        cancelJob();
        cut(since);
        layOutRest(std::min(firstLine, count()));
        return;
    }
    if (!future.isFinished()) {
        countRest();
        Q_EMIT linesChanged(firstLine);
        return;
    }
    m_running = false;
    m_workerStarted = false;
    m_dirtySince = -1;
    if (!m_tail.isEmpty() && !m_tailExact) {
        // The whole's lines never started where the last lines did: its own stand to the end.
        m_lines += std::exchange(m_beyond, {});
        m_laidHeight = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
        m_tail.clear();
    }
    mergeTail();
    keepWhole();
    layOutRest(firstLine);
}

bool ReplyLines::joinTail(const Line &line)
{
    const auto found = std::lower_bound(m_tail.cbegin(), m_tail.cend(), line.start,
                                        [](const Line &tail, int at) { return tail.start < at; });
    if (found == m_tail.cend() || found->start != line.start)
        return false;
    // The lines held back before it, then the last lines from it on, under them.
    m_lines += std::exchange(m_beyond, {});
    const qreal y = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
    for (auto it = found; it != m_tail.cend(); ++it) {
        Line joined = *it;
        joined.y += y - found->y;
        m_lines.append(joined);
    }
    m_tail.clear();
    m_laidHeight = m_lines.last().y + m_lines.last().height;
    return true;
}

void ReplyLines::mergeTail()
{
    // The lines before the last ones are all laid out: those go on from them.
    if (m_tail.isEmpty() || !m_tailExact || laidOut() != m_tailStart)
        return;
    for (Line line : std::as_const(m_tail)) {
        line.y += m_laidHeight;
        m_lines.append(line);
    }
    m_tail.clear();
    m_laidHeight = m_lines.isEmpty() ? 0 : m_lines.last().y + m_lines.last().height;
}

void ReplyLines::cancelJob()
{
    if (!m_running)
        return;
    m_running = false;
    m_workerStarted = false;
    m_cancel->store(true);
    m_cancel.reset();
    m_taking.stop();
    m_watcher.disconnect(this);
    m_watcher.setFuture(QFuture<QList<Line>>());
    watch();
}

void ReplyLines::recount()
{
    countRest();
    Q_EMIT linesChanged(count());
}

void ReplyLines::countRest()
{
    countText();
    // What the document is yet to read: each break a line, and the rest lines at an average character's width.
    const ReplyDocument::Unread unread = m_document ? m_document->unread() : ReplyDocument::Unread{};
    if (unread.characters == 0)
        return;
    const QFontMetricsF metrics(m_font);
    const qreal step = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) * lineSpacing;
    const qreal perLine =
        wraps() ? std::max<qreal>(1, std::floor(m_width / std::max<qreal>(1, metrics.averageCharWidth()))) : 0;
    m_restHeight += (qreal(unread.breaks) + (perLine > 0 ? std::ceil(qreal(unread.characters) / perLine) : 1)) * step;
}

void ReplyLines::countText()
{
    m_restHeight = 0;
    const int length = this->length();
    const QFontMetricsF metrics(m_font);
    const qreal step = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) * lineSpacing;
    const int from = laidOut();
    const int end = restEnd();
    if (m_lines.isEmpty() && m_tail.isEmpty() && length == 0) {
        // An empty reply still shows its one, empty, line.
        m_restHeight = step;
        return;
    }
    if (from >= end)
        return;
    // While a worker lays the text out, what is left counts as tall as what it has laid out so far, for as many
    // characters: reading the rest again at each of its steps would cost the GUI thread as much as the text is
    // long, many times over.
    if (m_running && from > m_jobStart && !m_lines.isEmpty()) {
        const int laidSince = from - m_jobStart;
        const qreal heightSince = m_laidHeight - m_lines.at(lineOf(m_jobStart)).y;
        m_restHeight = heightSince / laidSince * (end - from);
        return;
    }
    // Each line of the text not laid out at an average character's width, wrapped at the width.
    const qreal perLine = wraps()
                              ? std::max<qreal>(1, std::floor(m_width / std::max<qreal>(1, metrics.averageCharWidth())))
                              : std::numeric_limits<qreal>::max();
    // Each line break is the one before a paragraph's start: the paragraphs are walked, not the characters.
    const ReplyParagraphs &paragraphs = m_document->paragraphs();
    qreal lines = 0;
    int lineStart = from;
    for (int next = paragraphs.paragraphOf(from) + 1; next < paragraphs.count(); ++next) {
        const int lineBreak = paragraphs.start(next) - 1;
        if (lineBreak >= end)
            break;
        lines += std::max<qreal>(1, std::ceil((lineBreak - lineStart) / perLine));
        lineStart = lineBreak + 1;
    }
    if (end > lineStart)
        lines += std::max<qreal>(1, std::ceil((end - lineStart) / perLine));
    m_restHeight = lines * step;
}

qreal ReplyLines::height() const
{
    return tailTop() + (m_tail.isEmpty() ? 0 : m_tail.last().y + m_tail.last().height);
}

int ReplyLines::lineAt(qreal y) const
{
    if (!m_tail.isEmpty() && y >= tailTop()) {
        const qreal local = y - tailTop();
        const auto after = std::upper_bound(m_tail.cbegin(), m_tail.cend(), local,
                                            [](qreal at, const Line &line) { return at < line.y; });
        return int(m_lines.size()) + std::max(0, int(after - m_tail.cbegin()) - 1);
    }
    if (m_lines.isEmpty())
        return m_tail.isEmpty() ? -1 : int(m_lines.size()) - 1;
    const auto after =
        std::upper_bound(m_lines.cbegin(), m_lines.cend(), y, [](qreal at, const Line &line) { return at < line.y; });
    return std::max(0, int(after - m_lines.cbegin()) - 1);
}

int ReplyLines::lineOf(int position) const
{
    if (!m_tail.isEmpty() && position >= m_tailStart) {
        const auto after = std::upper_bound(m_tail.cbegin(), m_tail.cend(), position,
                                            [](int at, const Line &line) { return at < line.start; });
        return int(m_lines.size()) + std::max(0, int(after - m_tail.cbegin()) - 1);
    }
    if (m_lines.isEmpty())
        return -1;
    const auto after = std::upper_bound(m_lines.cbegin(), m_lines.cend(), position,
                                        [](int at, const Line &line) { return at < line.start; });
    return std::max(0, int(after - m_lines.cbegin()) - 1);
}

qreal ReplyLines::yOf(int position) const
{
    const int laid = laidOut();
    if (!m_lines.isEmpty() && (position < laid || (position == laid && laid >= restEnd())))
        return m_lines.at(lineOf(position)).y;
    if (!m_tail.isEmpty() && position >= m_tailStart)
        return line(lineOf(position)).y;
    const int rest = std::max(1, restEnd() - laid);
    return m_laidHeight + m_restHeight * std::clamp(qreal(position - laid) / rest, qreal(0), qreal(1));
}

QList<ReplyLines::Line> ReplyLines::layOutFrom(const QString &text, const QList<ReplyDocument::Span> &spans, int start,
                                               int end, qreal y, const QFont &font, qreal width,
                                               const std::atomic_bool *cancel,
                                               const std::function<void(QList<Line>)> &deliver)
{
    QList<Line> lines;
    int position = start;
    int slice = sliceLength;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return lines;
        int sliceEnd = std::min(end, position + slice);
        const bool last = sliceEnd == end;
        // A slice that ends after a break knows every line it holds; one that ends in a line does not know its
        // last lines, which may hold a word it cut.
        if (!last) {
            // Looked for in the slice's second half alone: in one paragraph of megabytes there is none, and a look
            // back to its start at every slice cost the worker as much as the text is long, slice after slice.
            const int half = position + slice / 2;
            const qsizetype lineBreak =
                QStringView(text).sliced(half, sliceEnd - half).lastIndexOf(QChar(QChar::LineSeparator));
            if (lineBreak >= 0)
                sliceEnd = half + int(lineBreak) + 1;
        }
        const bool atBreak =
            sliceEnd > position && text[sliceEnd - 1] == QChar::LineSeparator && (!last || end < text.size());
        QTextLayout layout(text.sliced(position, sliceEnd - position), font);
        layout.setTextOption(textOption(font));
        layout.setFormats(ReplyDocument::formats(spans, position, sliceEnd, QColor()));
        layout.beginLayout();
        QList<Line> got;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            got.append({position + line.textStart(), line.textLength(), 0, heightOf(line)});
        }
        layout.endLayout();
        if (atBreak) {
            // The empty line after the slice's last break is the next slice's first (or the last lines').
            if (!got.isEmpty() && got.last().length == 0)
                got.removeLast();
        } else if (!last) {
            if (got.size() <= 2) {
                // One word longer than the slice: a longer slice.
                slice *= 2;
                continue;
            }
            got.resize(got.size() - 2);
        }
        for (Line &line : got) {
            line.y = y;
            y += line.height;
        }
        const bool done = last || got.isEmpty();
        if (!got.isEmpty())
            position = got.last().start + got.last().length;
        if (deliver)
            deliver(std::move(got));
        else
            lines += got;
        if (done)
            return lines;
        slice = sliceLength;
    }
}

std::unique_ptr<ReplyChunk> ReplyLines::layOut(int first, int last, const QColor &linkColor) const
{
    if (!m_document || first < 0 || last >= count() || first > last)
        return nullptr;
    const Line top = line(first);
    const Line bottom = line(last);
    const ReplyParagraphs &paragraphs = m_document->paragraphs();
    bool leftToRight = ReplyParagraphs::readsLeftToRight(
        QStringView(m_document->text()).sliced(top.start, bottom.start + bottom.length - top.start));
    for (int i = first; leftToRight && i <= last; ++i)
        leftToRight = paragraphs.directionAt(line(i).start) == Qt::LeftToRight;
    auto chunk = std::make_unique<ReplyChunk>();
    const QFont font = fontFrom(m_font.toString());
    // A line laid out alone draws as it does whatever chunk it falls in, which lines laid out together where
    // some read right to left would not; text that reads left to right throughout draws the same either way.
    if (leftToRight) {
        chunk->add(0, top.start, layOut(first, last, top.y, font, Qt::LeftToRight, linkColor));
    } else {
        for (int i = first; i <= last; ++i)
            chunk->add(i - first, line(i).start,
                       layOut(i, i, top.y, font, paragraphs.directionAt(line(i).start), linkColor));
    }
    return chunk;
}

std::unique_ptr<QTextLayout> ReplyLines::layOut(int first, int last, qreal top, const QFont &font,
                                                Qt::LayoutDirection direction, const QColor &linkColor) const
{
    const int start = line(first).start;
    const int end = line(last).start + line(last).length;
    auto layout = std::make_unique<QTextLayout>(m_document->text().sliced(start, end - start), font);
    QTextOption option = textOption(font);
    option.setTextDirection(direction);
    option.setAlignment((direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    layout->setTextOption(option);
    layout->setFormats(m_document->formats(start, end, linkColor));
    layout->beginLayout();
    for (int i = first; i <= last; ++i) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        const Line held = line(i);
        textLine.setLineWidth(m_width);
        // Laid out from its own start, a line breaks where it did in the whole; should the shapes of its first
        // glyphs differ by a hair, it still holds what the table says, so that nothing moves.
        if (textLine.textLength() != held.length)
            textLine.setNumColumns(held.length, m_width);
        textLine.setPosition(QPointF(0, held.y - top));
    }
    layout->endLayout();
    return layout;
}

} // namespace kov

#include "moc_replylines.cpp"
