#include "replyparagraphs.h"

#include <QChar>

#include <algorithm>

namespace kov {

namespace {

// The code point at `i` of `text` and how many units it takes; 0 for a high surrogate at the end, whose pair
// a later delta brings.
std::pair<char32_t, int> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (!c.isHighSurrogate())
        return {c.unicode(), 1};
    if (i + 1 >= text.size())
        return {c.unicode(), 0};
    if (text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

} // namespace

int ReplyParagraphs::paragraphOf(int position) const
{
    const auto after = std::upper_bound(m_paragraphs.cbegin(), m_paragraphs.cend(), position,
                                        [](int at, const Paragraph &paragraph) { return at < paragraph.start; });
    return std::max(0, int(after - m_paragraphs.cbegin()) - 1);
}

int ReplyParagraphs::update(QStringView text, int position)
{
    // What lies past the text read last time was never read.
    position = std::clamp(position, 0, std::min(m_length, int(text.size())));
    m_length = int(text.size());
    const int holding = paragraphOf(position);
    const bool wasLast = holding == count() - 1;
    const Qt::LayoutDirection was = direction(holding);
    m_paragraphs.resize(holding + 1);
    int at = position;
    if (Paragraph &paragraph = m_paragraphs.last(); paragraph.decidedAt >= 0 && paragraph.decidedAt < position) {
        // Decided before the change: only its end may have moved.
    } else if (paragraph.decidedAt < 0 && wasLast && m_read <= position) {
        at = m_read;
    } else {
        paragraph.decidedAt = -1;
        paragraph.direction = holding > 0 ? m_paragraphs.at(holding - 1).direction : Qt::LeftToRight;
        at = paragraph.start;
        m_isolates = 0;
    }
    for (;;) {
        if (m_paragraphs.last().decidedAt < 0)
            at = decide(text, at);
        const qsizetype lineBreak = text.indexOf(QChar(QChar::LineSeparator), at);
        if (lineBreak < 0)
            break;
        m_paragraphs.append({int(lineBreak) + 1, -1, m_paragraphs.last().direction});
        at = int(lineBreak) + 1;
        m_isolates = 0;
    }
    m_read = at;
    return direction(holding) == was ? position : start(holding);
}

int ReplyParagraphs::decide(QStringView text, int from)
{
    Paragraph &paragraph = m_paragraphs.last();
    for (qsizetype i = from; i < text.size();) {
        if (text[i] == QChar::LineSeparator)
            return int(i);
        const auto [code, size] = codePointAt(text, i);
        if (size == 0)
            return int(i);
        switch (QChar::direction(code)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI: ++m_isolates; break;
        case QChar::DirPDI: m_isolates = std::max(0, m_isolates - 1); break;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
            if (m_isolates == 0) {
                paragraph.decidedAt = int(i);
                paragraph.direction = QChar::direction(code) == QChar::DirL ? Qt::LeftToRight : Qt::RightToLeft;
                return int(i + size);
            }
            break;
        default: break;
        }
        i += size;
    }
    return int(text.size());
}

bool ReplyParagraphs::readsLeftToRight(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Below Hebrew, every character is left to right or neutral.
        if (text[i].unicode() < 0x0590)
            continue;
        const auto [code, size] = codePointAt(text, i);
        i += std::max(0, size - 1);
        switch (QChar::direction(code)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI: return false;
        default: break;
        }
    }
    return true;
}

} // namespace kov
