#include "replydocument.h"

#include "conversation/replyparts.h"
#include "core/markdown.h"

#include <QColor>
#include <QHashFunctions>
#include <QTextCharFormat>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

bool ReplyDocument::Span::hasSameStyle(const Span &other) const
{
    return strong == other.strong && emphasis == other.emphasis && code == other.code &&
           strikethrough == other.strikethrough && link == other.link;
}

ReplyDocument::Source ReplyDocument::Source::of(const ReplyParts &parts)
{
    return {parts.source(), parts.starts(), parts.fences()};
}

std::optional<int> ReplyDocument::update(const Source &read, int first)
{
    m_unread = {};
    m_hash.reset();
    const QString &source = read.text;
    const QList<qsizetype> &starts = read.starts;
    const auto sourceEnd = [&](qsizetype part) { return part + 1 < starts.size() ? starts[part + 1] : source.size(); };
    first = std::clamp(first, 0, int(std::min(m_parts.size(), starts.size())));
    // A part is read again where its source grew since: the parts say a part changed only when its drawn text
    // did, and a part followed by another is drawn without the line break that ends it, which can come in the
    // delta after the part was read.
    while (first > 0 && m_parts[first - 1].sourceEnd != sourceEnd(first - 1))
        --first;

    // What was read from the first part on, to tell where the reading changed.
    const int from = first < m_parts.size() ? m_parts[first].text : length();
    const QString before = m_text.sliced(from);
    QList<Span> spansBefore;
    for (qsizetype i = spanAt(from); i < m_spans.size(); ++i)
        spansBefore.append(m_spans[i]);

    if (first < m_parts.size()) {
        const PartStart start = m_parts[first];
        m_text.truncate(start.text);
        m_spans.resize(start.span);
        // The last span may have taken in the start of the part as it was.
        if (!m_spans.isEmpty() && m_spans.last().start + m_spans.last().length > start.text)
            m_spans.last().length = start.text - m_spans.last().start;
        m_previous = start.previous;
        m_parts.resize(first);
    }
    for (qsizetype part = first; part < starts.size(); ++part) {
        const qsizetype end = sourceEnd(part);
        m_parts.append({length(), int(m_spans.size()), m_previous, end});
        append(source.sliced(starts[part], end - starts[part]), read.fences.at(part));
    }

    // The first character whose text differs, or whose style does.
    const int common = int(std::min(before.size(), m_text.size() - from));
    int changed = -1;
    for (int i = 0; i < common; ++i) {
        if (before[i] != m_text[from + i]) {
            changed = from + i;
            break;
        }
    }
    if (changed < 0 && before.size() != m_text.size() - from)
        changed = from + common;
    const int styledUpTo = changed < 0 ? from + common : changed;
    qsizetype old = 0;
    qsizetype now = spanAt(from);
    for (int position = from; position < styledUpTo && old < spansBefore.size() && now < m_spans.size();) {
        const Span &a = spansBefore[old];
        const Span &b = m_spans[now];
        if (!a.hasSameStyle(b)) {
            changed = position;
            break;
        }
        const int aEnd = a.start + a.length;
        const int bEnd = b.start + b.length;
        position = std::min(aEnd, bEnd);
        if (aEnd <= position)
            ++old;
        if (bEnd <= position)
            ++now;
    }
    // A paragraph whose first strong letter came (or went) reads the other way from its start.
    if (changed >= 0)
        changed = m_paragraphs.update(m_text, changed);
    return changed < 0 ? std::nullopt : std::optional(changed);
}

void ReplyDocument::setSource(const QString &source)
{
    m_text.clear();
    m_spans.clear();
    m_parts.clear();
    m_unread = {};
    m_hash.reset();
    m_previous = QChar();
    m_parts.append({0, 0, m_previous, source.size()});
    append(source, QString());
    m_paragraphs.update(m_text, 0);
}

void ReplyDocument::append(const QString &markdown, const QString &fence)
{
    // A break (a CR LF is one) ends a line; every other character is the source's.
    const QChar separator(QChar::LineSeparator);
    for (const StyledRun &run : Markdown::attributed(markdown, fence).runs) {
        Span span;
        span.start = length();
        span.strong = run.strong;
        span.emphasis = run.emphasis;
        span.code = run.code;
        span.strikethrough = run.strikethrough;
        if (Markdown::isOpenableAddress(run.link))
            span.link = run.link.trimmed();
        // The characters between breaks are copied whole.
        const QStringView text(run.text);
        qsizetype copied = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != u'\n' && c != u'\r')
                continue;
            m_text += text.sliced(copied, i - copied);
            const QChar previous = i > 0 ? text[i - 1] : m_previous;
            // The second half of a CR LF: its break is written.
            if (c == u'\r' || previous != u'\r')
                m_text += separator;
            copied = i + 1;
        }
        m_text += text.sliced(copied);
        if (!text.isEmpty())
            m_previous = text.back();
        span.length = length() - span.start;
        if (span.length == 0)
            continue;
        if (!m_spans.isEmpty() && m_spans.last().hasSameStyle(span))
            m_spans.last().length += span.length;
        else
            m_spans.append(span);
    }
}

size_t ReplyDocument::textHash() const
{
    if (!m_hash)
        m_hash = qHash(m_text);
    return *m_hash;
}

qsizetype ReplyDocument::spanAt(int position) const
{
    const auto after = std::upper_bound(m_spans.cbegin(), m_spans.cend(), position,
                                        [](int at, const Span &span) { return at < span.start; });
    if (after == m_spans.cbegin())
        return 0;
    const auto holding = std::prev(after);
    return holding->start + holding->length > position ? holding - m_spans.cbegin() : after - m_spans.cbegin();
}

QList<QTextLayout::FormatRange> ReplyDocument::formats(const QList<Span> &spans, int from, int to,
                                                       const QColor &linkColor)
{
    QList<QTextLayout::FormatRange> ranges;
    const auto first =
        std::upper_bound(spans.cbegin(), spans.cend(), from, [](int at, const Span &span) { return at < span.start; });
    for (auto it = first == spans.cbegin() ? first : std::prev(first); it != spans.cend() && it->start < to; ++it) {
        const int start = std::max(it->start, from);
        const int end = std::min(it->start + it->length, to);
        if (end <= start)
            continue;
        QTextCharFormat format;
        if (it->strong)
            format.setFontWeight(QFont::Bold);
        if (it->emphasis)
            format.setFontItalic(true);
        if (it->code)
            format.setFontFamilies(QStringList{u"monospace"_s});
        if (it->strikethrough)
            format.setFontStrikeOut(true);
        if (!it->link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(it->link);
            format.setFontUnderline(true);
            format.setForeground(linkColor);
        }
        if (format.properties().isEmpty())
            continue;
        ranges.append({start - from, end - start, format});
    }
    return ranges;
}

QList<QTextLayout::FormatRange> ReplyDocument::formats(int from, int to, const QColor &linkColor) const
{
    return formats(m_spans, from, to, linkColor);
}

QString ReplyDocument::linkAt(int position) const
{
    const qsizetype span = spanAt(position);
    if (span >= m_spans.size() || m_spans[span].start > position)
        return {};
    return m_spans[span].link;
}

QString ReplyDocument::copied(int from, int to) const
{
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    QString text = m_text.sliced(from, to - from);
    text.replace(QChar(QChar::LineSeparator), u'\n');
    return text;
}

} // namespace kov
