#include "replylinkaccessible.h"

#include "conversation/replydocument.h"
#include "conversation/replytextitem.h"

#include <QQuickWindow>

#include <algorithm>

namespace kov {

ReplyLinks::ReplyLinks(const ReplyTextItem &item)
    : m_item(item)
{}

bool ReplyLinks::readNext()
{
    const QList<ReplyDocument::Span> &spans = m_item.document().spans();
    qsizetype first = m_nextSpan;
    while (first < spans.size() && spans[first].link.isEmpty())
        ++first;
    if (first >= spans.size()) {
        m_nextSpan = first;
        return false;
    }
    // A link drawn in several styles is several spans of one address.
    ReplyLink link{spans[first].start, spans[first].start + spans[first].length, spans[first].link};
    qsizetype next = first + 1;
    while (next < spans.size() && spans[next].start == link.end && spans[next].link == link.address) {
        link.end += spans[next].length;
        ++next;
    }
    m_links.append(link);
    m_nextSpan = next;
    return true;
}

int ReplyLinks::count()
{
    while (readNext()) {
    }
    return int(m_links.size());
}

std::optional<ReplyLink> ReplyLinks::at(int index)
{
    while (index >= m_links.size() && readNext()) {
    }
    if (index < 0 || index >= m_links.size())
        return std::nullopt;
    return m_links[index];
}

int ReplyLinks::indexAt(int position)
{
    while ((m_links.isEmpty() || m_links.last().end <= position) && readNext()) {
    }
    const auto after = std::upper_bound(m_links.cbegin(), m_links.cend(), position,
                                        [](int at, const ReplyLink &link) { return at < link.start; });
    if (after == m_links.cbegin() || std::prev(after)->end <= position)
        return -1;
    return int(std::prev(after) - m_links.cbegin());
}

int ReplyLinks::forget(int position)
{
    // A link that ends where the change starts may go on past it.
    const auto kept = std::lower_bound(m_links.cbegin(), m_links.cend(), position,
                                       [](const ReplyLink &link, int at) { return link.end < at; });
    const int first = int(kept - m_links.cbegin());
    m_links.resize(first);
    const int resume = m_links.isEmpty() ? 0 : m_links.last().end;
    const QList<ReplyDocument::Span> &spans = m_item.document().spans();
    m_nextSpan = std::lower_bound(spans.cbegin(), spans.cend(), resume,
                                  [](const ReplyDocument::Span &span, int at) { return span.start < at; }) -
                 spans.cbegin();
    return first;
}

// ---- One link

ReplyLinkAccessible::ReplyLinkAccessible(ReplyTextItem *item, int index, ReplyLink link)
    : m_item(item)
    , m_index(index)
    , m_link(std::move(link))
{}

ReplyTextItem *ReplyLinkAccessible::item() const
{
    return m_item;
}

bool ReplyLinkAccessible::isValid() const
{
    return !m_item.isNull();
}

QWindow *ReplyLinkAccessible::window() const
{
    return m_item ? m_item->window() : nullptr;
}

QAccessibleInterface *ReplyLinkAccessible::parent() const
{
    return m_item ? QAccessible::queryAccessibleInterface(m_item) : nullptr;
}

QString ReplyLinkAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Name ? anchor() : QString();
}

QString ReplyLinkAccessible::anchor() const
{
    return m_item ? m_item->document().copied(m_link.start, m_link.end) : QString();
}

QRect ReplyLinkAccessible::rect() const
{
    if (!m_item || !m_item->window() || m_link.end <= m_link.start)
        return {};
    const QRectF first = m_item->positionToRectangle(m_link.start);
    const QRectF last = m_item->positionToRectangle(m_link.end - 1);
    // On one line, from its first character to its last; over several, the lines it stands on.
    const QRectF drawn = first.top() == last.top()
                             ? QRectF(first.topLeft(), last.bottomRight()).normalized().united(first).united(last)
                             : QRectF(0, first.top(), m_item->width(), last.bottom() - first.top());
    const QRectF inScene = m_item->mapRectToScene(drawn);
    return QRectF(m_item->window()->mapToGlobal(inScene.topLeft()), inScene.size()).toAlignedRect();
}

QAccessible::State ReplyLinkAccessible::state() const
{
    QAccessible::State state;
    state.linked = true;
    state.invisible = !m_item || !m_item->isVisible() || !m_item->window();
    return state;
}

void *ReplyLinkAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    if (type == QAccessible::HyperlinkInterface)
        return static_cast<QAccessibleHyperlinkInterface *>(this);
    return nullptr;
}

QStringList ReplyLinkAccessible::actionNames() const
{
    return {pressAction()};
}

void ReplyLinkAccessible::doAction(const QString &name)
{
    // Opened as a click on it opens it.
    if (name == pressAction() && m_item)
        Q_EMIT m_item->linkActivated(m_link.address);
}

} // namespace kov
