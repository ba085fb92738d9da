#include "replytextaccessible.h"

#include "conversation/replytextitem.h"
#include "conversation/replytextunits.h"

#include <QHash>
#include <QtQuick/private/qquickitem_p.h>

namespace kov {

namespace {

// A delta longer than this is no delta: the reply read whole (a conversation opened), told as no edit.
constexpr int longestEdit = 64 * 1024;

// The interfaces made for items, so that a change of an item's text reaches its own.
QHash<const ReplyTextItem *, ReplyTextAccessible *> &readers()
{
    static QHash<const ReplyTextItem *, ReplyTextAccessible *> interfaces;
    return interfaces;
}

// Whether a screen reader listens and the item is one it reads (it says what it is).
bool listens(ReplyTextItem *item)
{
    return QAccessible::isActive() && QQuickItemPrivate::get(item)->isAccessible;
}

QAccessibleInterface *make(const QString &, QObject *object)
{
    auto *item = qobject_cast<ReplyTextItem *>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new ReplyTextAccessible(item);
}

QString unit(const ReplyTextItem *item, ReplyTextUnits::Range range, int *startOffset, int *endOffset)
{
    *startOffset = range.start;
    *endOffset = range.end;
    return range.isNone() ? QString() : item->document().copied(range.start, range.end);
}

} // namespace

void ReplyTextAccessible::follow(ReplyTextItem *item)
{
    // Qt asks the factories with the item's most derived class first, so this one answers before Qt Quick's,
    // which knows no reply's text.
    static const bool installed = [] {
        QAccessible::installFactory(&make);
        return true;
    }();
    Q_UNUSED(installed);
    QObject::connect(item, &ReplyTextItem::selectionChanged, item, [item] {
        if (!listens(item))
            return;
        QAccessibleTextSelectionEvent event(item, item->selectionStart(), item->selectionEnd());
        event.setCursorPosition(item->cursorPosition());
        QAccessible::updateAccessibility(&event);
    });
    QObject::connect(item, &ReplyTextItem::cursorPositionChanged, item, [item] {
        if (!listens(item))
            return;
        QAccessibleTextCursorEvent event(item, item->cursorPosition());
        QAccessible::updateAccessibility(&event);
    });
}

ReplyTextAccessible::Edit::Edit(ReplyTextItem *item)
    : m_item(item)
    , m_told(listens(item))
    , m_length(item->document().length())
{
    if (m_told)
        m_tail = item->document().copied(m_length - longestEdit, m_length);
}

void ReplyTextAccessible::Edit::done(int position) const
{
    if (ReplyTextAccessible *reader = readers().value(m_item))
        reader->textChanged(position);
    const int tailStart = m_length - int(m_tail.size());
    const int length = m_item->document().length();
    if (!m_told || position < tailStart || length - position > 2 * longestEdit)
        return;
    // From the first character that reads otherwise: a mark closed further on restyles the text before it.
    const QString was = m_tail.sliced(position - tailStart);
    const QString now = m_item->document().copied(position, length);
    qsizetype same = 0;
    while (same < was.size() && same < now.size() && was[same] == now[same])
        ++same;
    const QString removed = was.sliced(same);
    const QString inserted = now.sliced(same);
    if (inserted.size() > longestEdit || (removed.isEmpty() && inserted.isEmpty()))
        return;
    const int from = position + int(same);
    const int cursor = m_item->cursorPosition();
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(m_item, from, inserted);
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(m_item, from, removed, inserted);
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    }
}

ReplyTextAccessible::ReplyTextAccessible(ReplyTextItem *item)
    : QAccessibleQuickItem(item)
    , m_reply(item)
    , m_links(*item)
{
    readers().insert(item, this);
}

ReplyTextAccessible::~ReplyTextAccessible()
{
    // Gone with the item, which is being destroyed: its links go too, and nothing of it is read.
    readers().remove(m_reply);
    for (const auto &[index, id] : m_made)
        QAccessible::deleteAccessibleInterface(id);
}

ReplyTextItem *ReplyTextAccessible::reply() const
{
    return m_reply;
}

void *ReplyTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleQuickItem::interface_cast(type);
}

QAccessible::State ReplyTextAccessible::state() const
{
    QAccessible::State state = QAccessibleQuickItem::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// ---- Its links, after the items inside it

QAccessibleInterface *ReplyTextAccessible::link(int index) const
{
    if (const auto found = m_made.find(index); found != m_made.end())
        return QAccessible::accessibleInterface(found->second);
    const std::optional<ReplyLink> held = m_links.at(index);
    if (!held)
        return nullptr;
    auto *link = new ReplyLinkAccessible(reply(), index, *held);
    m_made.emplace(index, QAccessible::registerAccessibleInterface(link));
    return link;
}

void ReplyTextAccessible::textChanged(int position)
{
    const int first = m_links.forget(position);
    for (auto it = m_made.lower_bound(first); it != m_made.end(); it = m_made.erase(it))
        QAccessible::deleteAccessibleInterface(it->second);
}

int ReplyTextAccessible::childCount() const
{
    return QAccessibleQuickItem::childCount() + m_links.count();
}

QAccessibleInterface *ReplyTextAccessible::child(int index) const
{
    const int items = QAccessibleQuickItem::childCount();
    return index < items ? QAccessibleQuickItem::child(index) : link(index - items);
}

int ReplyTextAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (const auto *link = dynamic_cast<const ReplyLinkAccessible *>(child))
        return link->item() == reply() && link->isValid() ? QAccessibleQuickItem::childCount() + link->index() : -1;
    return QAccessibleQuickItem::indexOfChild(child);
}

QAccessibleInterface *ReplyTextAccessible::childAt(int x, int y) const
{
    if (QAccessibleInterface *inside = QAccessibleQuickItem::childAt(x, y))
        return inside;
    // The character under the point: the one after the place nearest it, or the one before.
    const QPoint point(x, y);
    const int nearest = offsetAtPoint(point);
    for (const int position : {nearest, nearest - 1}) {
        if (position >= 0 && position < characterCount() && characterRect(position).contains(point)) {
            const int index = m_links.indexAt(position);
            return index >= 0 ? link(index) : nullptr;
        }
    }
    return nullptr;
}

// ---- The text

int ReplyTextAccessible::characterCount() const
{
    return reply()->document().length();
}

int ReplyTextAccessible::place(int offset) const
{
    if (offset == -1)
        return characterCount();
    if (offset == -2)
        return cursorPosition();
    return offset;
}

QString ReplyTextAccessible::text(int startOffset, int endOffset) const
{
    return reply()->document().copied(startOffset, endOffset < 0 ? characterCount() : endOffset);
}

QString ReplyTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const
{
    const ReplyTextItem *item = reply();
    return unit(item, ReplyTextUnits::at(item->document(), item->lines(), place(offset), boundaryType), startOffset,
                endOffset);
}

QString ReplyTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                              int *endOffset) const
{
    const ReplyTextItem *item = reply();
    return unit(item, ReplyTextUnits::before(item->document(), item->lines(), place(offset), boundaryType), startOffset,
                endOffset);
}

QString ReplyTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                             int *endOffset) const
{
    const ReplyTextItem *item = reply();
    return unit(item, ReplyTextUnits::after(item->document(), item->lines(), place(offset), boundaryType), startOffset,
                endOffset);
}

QRect ReplyTextAccessible::characterRect(int offset) const
{
    ReplyTextItem *item = reply();
    if (!item->window() || offset < 0 || offset > characterCount())
        return {};
    const QRectF inScene = item->mapRectToScene(item->positionToRectangle(offset));
    return QRectF(item->window()->mapToGlobal(inScene.topLeft()), inScene.size()).toAlignedRect();
}

int ReplyTextAccessible::offsetAtPoint(const QPoint &point) const
{
    ReplyTextItem *item = reply();
    if (!item->window())
        return -1;
    const QPointF inItem = item->mapFromGlobal(QPointF(point));
    if (!item->contains(inItem))
        return -1;
    return item->positionAt(inItem.x(), inItem.y());
}

// ---- The selection and the caret

int ReplyTextAccessible::selectionCount() const
{
    return reply()->hasSelection() ? 1 : 0;
}

void ReplyTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const bool held = selectionIndex == 0 && reply()->hasSelection();
    *startOffset = held ? reply()->selectionStart() : 0;
    *endOffset = held ? reply()->selectionEnd() : 0;
}

void ReplyTextAccessible::addSelection(int startOffset, int endOffset)
{
    // One selection only: a new one takes the place of the one there is.
    setSelection(0, startOffset, endOffset);
}

void ReplyTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        reply()->clearSelection();
}

void ReplyTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        reply()->select(place(startOffset), place(endOffset));
}

int ReplyTextAccessible::cursorPosition() const
{
    return reply()->cursorPosition();
}

void ReplyTextAccessible::setCursorPosition(int position)
{
    const int at = place(position);
    reply()->select(at, at);
}

} // namespace kov
