#include "partselection.h"

#include "conversation/replyparts.h"
#include "core/markdown.h"

#include <algorithm>

namespace kov {

QString PartSelection::drawnText(const QString &markdown, const QString &fence)
{
    // As Markdown::toHtml writes it and the item reads it back: a break (a CR LF is one) is a line separator,
    // a tab four blanks.
    const StyledText runs = Markdown::attributed(markdown, fence);
    QString text;
    QChar previous;
    for (const StyledRun &run : runs.runs) {
        for (const QChar c : run.text) {
            if (c == u'\n' && previous == u'\r') {
            } else if (c == u'\n' || c == u'\r') {
                text += QChar(QChar::LineSeparator);
            } else if (c == u'\t') {
                text += QString(4, QChar(QChar::Nbsp));
            } else {
                text += c;
            }
            previous = c;
        }
    }
    return text;
}

QString PartSelection::copied(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return text;
}

void PartSelection::select(Place from, Place to, int count)
{
    if (count <= 0)
        return;
    const auto clamped = [count](Place place) {
        return Place{std::clamp(place.part, 0, count - 1), std::max(0, place.position)};
    };
    m_ends = std::pair(clamped(from), clamped(to));
}

std::pair<PartSelection::Place, PartSelection::Place> PartSelection::ordered() const
{
    if (!m_ends)
        return std::pair(Place{}, Place{});
    return std::minmax(m_ends->first, m_ends->second);
}

std::optional<std::pair<int, int>> PartSelection::rangeIn(int part, int length) const
{
    if (!m_ends)
        return std::nullopt;
    const auto [first, last] = ordered();
    if (part < first.part || part > last.part)
        return std::nullopt;
    const int from = part == first.part ? std::clamp(first.position, 0, length) : 0;
    const int to = part == last.part ? std::clamp(last.position, from, length) : length;
    return std::pair(from, to);
}

QString PartSelection::text(const ReplyParts &texts) const
{
    if (!m_ends)
        return {};
    const auto [first, last] = ordered();
    QString text;
    for (int i = first.part; i <= last.part && i < texts.rowCount(); ++i) {
        const QString drawn = drawnText(texts.drawn(i), texts.fence(i));
        const auto [from, to] = *rangeIn(i, int(drawn.size()));
        if (i > first.part && !texts.joined(i))
            text += u'\n';
        text += QStringView(drawn).sliced(from, to - from);
    }
    return copied(text);
}

void PartSelection::inserted(int first, int count)
{
    if (!m_ends)
        return;
    for (Place *end : {&m_ends->first, &m_ends->second}) {
        if (end->part >= first)
            end->part += count;
    }
}

bool PartSelection::removed(int first)
{
    m_press.reset();
    if (!m_ends || std::max(m_ends->first.part, m_ends->second.part) < first)
        return false;
    m_ends.reset();
    return true;
}

void PartSelection::press(Place at)
{
    // A new press starts afresh; the part pressed takes it from here on its own.
    m_ends.reset();
    m_press = at;
    m_crossing = false;
}

bool PartSelection::drag(Place to)
{
    if (!m_press || (to.part == m_press->part && !m_crossing))
        return false;
    m_crossing = true;
    m_ends = std::pair(*m_press, to);
    return true;
}

bool PartSelection::release()
{
    m_press.reset();
    return std::exchange(m_crossing, false);
}

void PartSelection::forgetPress()
{
    m_press.reset();
    m_crossing = false;
}

} // namespace kov
