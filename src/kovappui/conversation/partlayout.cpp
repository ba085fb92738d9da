#include "partlayout.h"

#include "conversation/replyparts.h"
#include "shell/replytext.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// A part that would start on its own line with less room than this left on the line above does so.
constexpr qreal leastRoom = 1;

// The height of one line of prose in `font`, and the width of an average character, as a part lays them out:
// a reply of one short line is then as tall estimated as it is once made.
struct LineMetrics
{
    qreal height = 0;
    qreal characterWidth = 0;
};

LineMetrics lineMetricsOf(const QFont &font)
{
    static QHash<QString, LineMetrics> known;
    const QString key = font.key();
    if (const auto found = known.constFind(key); found != known.cend())
        return found.value();
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(ReplyText::proseHtml(u"x"_s, QColor(), QString()));
    LineMetrics metrics;
    metrics.height = document.size().height();
    metrics.characterWidth = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth());
    known.insert(key, metrics);
    return metrics;
}

// A part's text laid out from a start at a width, by what tells it apart: where the next part then starts.
struct LaidOut
{
    size_t text = 0;
    size_t fence = 0;
    qsizetype length = 0;
    qreal start = 0;
    qreal width = 0;
    QString font;
    friend bool operator==(const LaidOut &, const LaidOut &) = default;
};

size_t qHash(const LaidOut &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.fence, key.length, key.start, key.width, key.font);
}

// About a few dozen bytes each: some ten megabytes of paragraphs that run on.
constexpr qsizetype laidOutKept = 50000;

// Past this many places a part's first line could end, it is not tried from each.
constexpr qsizetype maxFirstLineBreaks = 48;

// How many parts above one asked for are tried before laying its paragraph out from the start.
constexpr int deepestGuess = 4;

// Where the part after each part may start, wherever that part starts, by what tells the part apart (at start 0);
// none when the part may end anywhere.
QHash<LaidOut, std::optional<QList<qreal>>> &possiblyNext()
{
    static QHash<LaidOut, std::optional<QList<qreal>>> known;
    return known;
}

QHash<LaidOut, qreal> &laidOut()
{
    static QHash<LaidOut, qreal> known;
    return known;
}

void keep(const LaidOut &key, qreal next)
{
    if (laidOut().size() >= laidOutKept)
        laidOut().clear();
    laidOut().insert(key, next);
}

// Where a laid out text ends on its last line.
qreal endOf(QTextDocument &document)
{
    // A document lays its text out when asked for its size.
    document.size();
    const QTextBlock last = document.lastBlock();
    if (!last.layout() || last.layout()->lineCount() == 0)
        return 0;
    const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
    return document.documentLayout()->blockBoundingRect(last).left() + line.cursorToX(last.length() - 1);
}

// Where the baseline of a block's first or last line stands from the document's top.
qreal baselineOf(QTextDocument &document, const QTextBlock &block, bool first)
{
    if (!block.layout() || block.layout()->lineCount() == 0)
        return 0;
    const QTextLine line = block.layout()->lineAt(first ? 0 : block.layout()->lineCount() - 1);
    return document.documentLayout()->blockBoundingRect(block).top() + line.y() + line.ascent();
}

} // namespace

PartLayout::PartLayout() = default;

PartLayout::~PartLayout() = default;

void PartLayout::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    invalidate();
}

void PartLayout::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    invalidate();
}

void PartLayout::lookLike(const QTextDocument &document)
{
    m_look = Look{document.defaultTextOption(), document.useDesignMetrics(), document.documentMargin(),
                  document.defaultFont()};
}

void PartLayout::reset(int count)
{
    m_parts.clear();
    m_parts.resize(count);
    m_measuredHeight = 0;
    m_measuredEstimate = 0;
}

void PartLayout::inserted(int first, int count)
{
    m_parts.insert(first, count, Part{});
    // The parts after them go on from other lines now.
    forgetStarts(first, first - 1);
}

void PartLayout::removed(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        m_measuredHeight -= m_parts[i].sampleHeight;
        m_measuredEstimate -= m_parts[i].sampleEstimate;
    }
    m_parts.remove(first, last - first + 1);
    forgetStarts(first, first - 1);
}

void PartLayout::changed(int first, int last)
{
    last = std::min(last, count() - 1);
    forgetStarts(first, last);
    for (int i = first; i <= last; ++i) {
        m_parts[i].counted = false;
        m_parts[i].measured = false;
    }
}

void PartLayout::invalidate()
{
    m_measuredHeight = 0;
    m_measuredEstimate = 0;
    m_scratch.reset();
    for (Part &part : m_parts) {
        part.measured = false;
        part.sampleHeight = 0;
        part.sampleEstimate = 0;
    }
    forgetStarts(0, count() - 1);
}

int PartLayout::partAt(qreal y) const
{
    // The last part that starts at or above `y`.
    const auto after =
        std::upper_bound(m_parts.cbegin(), m_parts.cend(), y, [](qreal at, const Part &part) { return at < part.y; });
    return std::max(0, int(after - m_parts.cbegin()) - 1);
}

qreal PartLayout::startOf(int part)
{
    if (part <= 0 || part >= count() || !m_texts || !m_texts->joined(part) || !wrapsLines())
        return -1;
    if (m_parts[part].started)
        return m_parts[part].start;
    // Back to a part whose start is known, or to the one that starts the paragraph.
    int from = part - 1;
    while (from > 0 && m_texts->joined(from) && !m_parts[from].started)
        --from;
    // A part far down a paragraph of megabytes (a reply opened at its end) need not wait for the paragraph to
    // be laid out from its start. A part of a few lines ends at one of a few places, whatever line it starts
    // on: from the few parts just above, each of those places goes on down to where this part may start, and
    // they nearly always meet on the way.
    for (int depth = 1; depth <= deepestGuess && part - depth > from; ++depth) {
        std::optional<QList<qreal>> starts = possibleNexts(part - depth);
        for (int at = part - depth + 1; starts; ++at) {
            if (starts->size() == 1) {
                m_parts[at].start = starts->first();
                m_parts[at].started = true;
            }
            if (at == part)
                break;
            QList<qreal> next;
            for (const qreal start : std::as_const(*starts)) {
                if (const qreal end = nextStart(at, start); !next.contains(end))
                    next.append(end);
            }
            starts = next;
        }
        if (m_parts[part].started)
            return m_parts[part].start;
    }
    // Down from the known start, each part from where the one before ends.
    qreal start = from > 0 && m_texts->joined(from) ? m_parts[from].start : -1;
    for (int i = from; i < part; ++i) {
        start = nextStart(i, start);
        m_parts[i + 1].start = start;
        m_parts[i + 1].started = true;
    }
    return start;
}

qreal PartLayout::nextStart(int part, qreal start)
{
    for (const auto &[from, next] : std::as_const(m_parts[part].nextStarts)) {
        if (from == start)
            return next;
    }
    // Laid out once for the app's life: a column made again (its row scrolled away and back, its Kov opened
    // again) finds where a long paragraph's lines end without laying the paragraph out again.
    const QString drawn = m_texts->drawn(part);
    const QString fence = m_texts->fence(part);
    const LaidOut key{qHash(drawn), qHash(fence), drawn.size(), start, m_width, m_font.key()};
    if (const auto found = laidOut().constFind(key); found != laidOut().cend()) {
        m_parts[part].nextStarts.append({start, found.value()});
        return found.value();
    }
    QTextDocument &document = scratch();
    document.setHtml(html(drawn, fence, m_linkColor, start));
    if (start >= 0 && refusesIndent(document))
        document.setHtml(html(drawn, fence, m_linkColor, -1));
    const qreal next = nextAfter(endOf(document));
    m_parts[part].nextStarts.append({start, next});
    keep(key, next);
    return next;
}

std::optional<QList<qreal>> PartLayout::possibleNexts(int part)
{
    const QString drawn = m_texts->drawn(part);
    const QString fence = m_texts->fence(part);
    const LaidOut key{qHash(drawn), qHash(fence), drawn.size(), 0, m_width, m_font.key()};
    if (const auto found = possiblyNext().constFind(key); found != possiblyNext().cend())
        return found.value();
    const std::optional<QList<qreal>> nexts = nextsWhereverItStarts(drawn, fence);
    if (possiblyNext().size() >= laidOutKept)
        possiblyNext().clear();
    possiblyNext().insert(key, nexts);
    return nexts;
}

std::optional<QList<qreal>> PartLayout::nextsWhereverItStarts(const QString &drawn, const QString &fence)
{
    // From a line's start: the words its first line holds then are the most it can hold.
    QTextDocument &document = scratch();
    document.setHtml(html(drawn, fence, m_linkColor, -1));
    QList<qreal> nexts{nextAfter(endOf(document))};
    // Only the first of several blocks is indented.
    if (document.blockCount() > 1)
        return nexts;
    // A text of one line ends as far on as it starts.
    if (document.firstBlock().layout()->lineCount() < 2)
        return std::nullopt;
    // Started further in, the first line holds fewer of those words (a start where the first word does not fit
    // takes a line of its own, as from the line's start), and every line after it is wrapped from where the
    // first ends. So the text has as many ways to be laid out as places its first line can end: one start in
    // each span of starts that ends it at one place stands for the span.
    const QTextLine first = document.firstBlock().layout()->lineAt(0);
    const QString text = document.firstBlock().text();
    const int firstEnd = first.textStart() + first.textLength();
    // How far in the text reaches when its first line ends at each place it may, before its blanks.
    QList<qreal> reaches;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at <= firstEnd; at = breaks.toNextBoundary()) {
        qsizetype content = at;
        while (content > 0 && text[content - 1].isSpace())
            --content;
        reaches.append(first.cursorToX(int(content)) - first.x());
        // Each way is a layout of its own: past a few dozen, laying out the paragraph from its start is cheaper.
        if (reaches.size() > maxFirstLineBreaks)
            return std::nullopt;
    }
    // The line's own width: the column's, less the document's margins.
    const qreal lineWidth = first.width();
    for (qsizetype i = 0; i + 1 < reaches.size(); ++i) {
        const qreal indent = lineWidth - (reaches[i] + reaches[i + 1]) / 2;
        if (indent < 0 || indent > lineWidth - leastRoom)
            continue;
        QTextDocument &fromThere = scratch();
        fromThere.setHtml(html(drawn, fence, m_linkColor, indent));
        if (refusesIndent(fromThere))
            continue;
        if (const qreal next = nextAfter(endOf(fromThere)); !nexts.contains(next))
            nexts.append(next);
    }
    return nexts;
}

qreal PartLayout::nextAfter(qreal end) const
{
    return end > m_width - leastRoom ? -1 : end;
}

QTextDocument &PartLayout::scratch()
{
    ++m_scratchLayouts;
    if (!m_scratch) {
        // Laid out as a part's item lays its text out.
        m_scratch = std::make_unique<QTextDocument>();
        if (m_look) {
            m_scratch->setDefaultTextOption(m_look->option);
            m_scratch->setUseDesignMetrics(m_look->designMetrics);
            m_scratch->setDocumentMargin(m_look->margin);
            m_scratch->setDefaultFont(m_look->font);
        } else {
            QTextOption option = m_scratch->defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            m_scratch->setDefaultTextOption(option);
            m_scratch->setUseDesignMetrics(true);
            m_scratch->setDocumentMargin(0);
            // A text item keeps its point size to half points.
            QFont font = m_font;
            if (font.pointSizeF() > 0)
                font.setPointSizeF(std::round(font.pointSizeF() * 2) / 2);
            m_scratch->setDefaultFont(font);
        }
    }
    // A width set lays out again what the document holds: only when it changes, and never the last part's text.
    if (m_scratch->textWidth() != m_width) {
        m_scratch->clear();
        m_scratch->setTextWidth(m_width);
    }
    return *m_scratch;
}

void PartLayout::forgetStarts(int first, int last)
{
    for (int i = std::max(first, 0); i < count(); ++i) {
        m_parts[i].started = false;
        if (i <= last)
            m_parts[i].nextStarts.clear();
    }
}

QString PartLayout::html(int part, qreal indent) const
{
    return html(m_texts->drawn(part), m_texts->fence(part), m_linkColor, indent);
}

QString PartLayout::html(const QString &markdown, const QString &fence, const QColor &linkColor, qreal indent)
{
    QString text = ReplyText::proseHtml(markdown, linkColor, fence);
    if (indent >= 0) {
        // ReplyText opens every prose paragraph with its line height; the indent goes beside it.
        static const QString opening = u"<p style=\"line-height:125%\">"_s;
        if (text.startsWith(opening))
            text.replace(0, opening.size(),
                         u"<p style=\"line-height:125%;text-indent:%1px\">"_s.arg(indent, 0, 'f', 3));
    }
    return text;
}

bool PartLayout::refusesIndent(QTextDocument &document)
{
    document.size();
    const QTextBlock block = document.firstBlock();
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
        return false;
    const QTextLine line = block.layout()->lineAt(0);
    const QString text = block.text();
    const int end = line.textStart() + line.textLength();
    const bool cutWord = end < text.size() && end > 0 && !text[end - 1].isSpace() && !text[end].isSpace();
    return cutWord || line.naturalTextWidth() > line.width() + 0.5;
}

void PartLayout::filled(int part, qreal indent, bool sharesLine)
{
    m_parts[part].indent = indent;
    m_parts[part].sharesLine = sharesLine;
}

void PartLayout::measure(int part, QTextDocument *document, qreal height)
{
    Part &entry = m_parts[part];
    entry.height = height;
    entry.measured = true;
    entry.firstBaseline = document ? baselineOf(*document, document->firstBlock(), true) : 0;
    entry.lastBaseline = document ? baselineOf(*document, document->lastBlock(), false) : 0;
    // The estimate is judged against what was measured, for the parts not measured.
    const qreal guessed = unscaledEstimate(part);
    if (guessed > 0) {
        m_measuredHeight += entry.height - entry.sampleHeight;
        m_measuredEstimate += guessed - entry.sampleEstimate;
        entry.sampleHeight = entry.height;
        entry.sampleEstimate = guessed;
    }
}

qreal PartLayout::unscaledEstimate(int index)
{
    Part &part = m_parts[index];
    if (!part.counted && m_texts) {
        part.lines.clear();
        const QString text = m_texts->drawn(index);
        int length = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            if (c == u'\n' || c == u'\r') {
                part.lines.append(length);
                length = 0;
            } else {
                length += c == u'\t' ? 4 : 1;
            }
        }
        part.lines.append(length);
        part.counted = true;
    }
    const LineMetrics metrics = lineMetricsOf(m_font);
    const qreal perLine = std::max<qreal>(1, std::floor(m_width / metrics.characterWidth));
    qreal lines = 0;
    for (int length : std::as_const(part.lines))
        lines += wrapsLines() ? std::max<qreal>(1, std::ceil(length / perLine)) : 1;
    return lines * metrics.height;
}

qreal PartLayout::scale() const
{
    return m_measuredEstimate > 0 ? m_measuredHeight / m_measuredEstimate : 1;
}

bool PartLayout::place()
{
    bool moved = false;
    qreal y = 0;
    const qreal factor = scale();
    for (int i = 0; i < count(); ++i) {
        Part &part = m_parts[i];
        if (!part.measured)
            part.height = unscaledEstimate(i) * factor;
        if (i > 0) {
            const Part &before = m_parts[i - 1];
            // Not rounded: a part's lines stand where the whole text's would, however many parts are above. A
            // part that goes on from the one above puts its first line on the same baseline as that one's last.
            if (part.sharesLine && part.measured && before.measured)
                y = before.y + before.lastBaseline - part.firstBaseline;
            else
                y = before.y + before.height;
        }
        moved = moved || part.y != y;
        part.y = y;
    }
    const qreal extent = m_parts.isEmpty() ? 0 : m_parts.last().y + m_parts.last().height;
    moved = moved || extent != m_extent;
    m_extent = extent;
    return moved;
}

} // namespace kov
