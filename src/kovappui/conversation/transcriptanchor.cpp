#include "transcriptanchor.h"

#include "conversation/replytextitem.h"
#include "conversation/transcriptrow.h"
#include "conversation/transcriptviewrows.h"
#include "core/logging.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QtQuick/private/qquicklistview_p.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kov {

namespace {

// A list's `positionViewAtIndex` mode that puts the row at the top of a list laid out from the bottom up.
constexpr int atListEnd = QQuickItemView::End;
// Rounds of placing the view and laying out what it then shows before a frame: a move makes rows and lays out
// lines, whose heights move the place held, a little less each round.
constexpr int rounds = 4;

} // namespace

TranscriptAnchor::TranscriptAnchor(QQuickItem *parent)
    : QQuickItem(parent)
{}

TranscriptAnchor::~TranscriptAnchor()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_viewConnections))
        disconnect(connection);
    for (const QList<QMetaObject::Connection> &row : std::as_const(m_rowConnections))
        for (const QMetaObject::Connection &connection : row)
            disconnect(connection);
    disconnect(m_textConnection);
}

QQuickListView *TranscriptAnchor::view() const
{
    return m_view;
}

void TranscriptAnchor::setView(QQuickListView *view)
{
    if (view == m_view)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_viewConnections))
        disconnect(connection);
    m_viewConnections.clear();
    m_view = view;
    m_content = view ? view->contentItem() : nullptr;
    if (view) {
        m_viewConnections << connect(view, &QQuickFlickable::contentYChanged, this, &TranscriptAnchor::viewMoved)
                          << connect(view, &QQuickFlickable::contentHeightChanged, this, &TranscriptAnchor::layoutMoved)
                          << connect(view, &QQuickFlickable::originYChanged, this, &TranscriptAnchor::layoutMoved);
        // A taller or shorter view (the window, the composer under it growing a line) keeps the place held at
        // the edge it is held at.
        m_viewConnections << connect(view, &QQuickItem::heightChanged, this, &TranscriptAnchor::layoutMoved);
        m_lastContentY = contentY();
    }
    if (m_content)
        m_viewConnections << connect(m_content, &QQuickItem::childrenChanged, this, &TranscriptAnchor::watchRows);
    if (auto *rows = view ? view->model().value<QAbstractItemModel *>() : nullptr) {
        m_viewConnections << connect(rows, &QAbstractItemModel::rowsInserted, this, &TranscriptAnchor::layoutMoved)
                          << connect(rows, &QAbstractItemModel::rowsRemoved, this, &TranscriptAnchor::layoutMoved)
                          << connect(rows, &QAbstractItemModel::rowsMoved, this, &TranscriptAnchor::layoutMoved)
                          << connect(rows, &QAbstractItemModel::modelReset, this, &TranscriptAnchor::layoutMoved)
                          << connect(rows, &QAbstractItemModel::layoutChanged, this, &TranscriptAnchor::layoutMoved);
    }
    watchRows();
    m_place = Place{};
    watchText();
    Q_EMIT viewChanged();
}

void TranscriptAnchor::setFollowsEnd(bool follows)
{
    if (follows == m_followsEnd)
        return;
    m_followsEnd = follows;
    qCDebug(logScreens) << (follows ? "The transcript follows its end" : "The transcript stops following its end");
    Q_EMIT followsEndChanged();
}

void TranscriptAnchor::setHoldsStart(bool holds)
{
    if (holds == m_holdsStart)
        return;
    m_holdsStart = holds;
    qCDebug(logScreens) << (holds ? "The transcript stays at its start" : "The transcript leaves its start");
    Q_EMIT holdsStartChanged();
}

void TranscriptAnchor::watchRows()
{
    QHash<QQuickItem *, QList<QMetaObject::Connection>> rows;
    if (m_content) {
        for (QQuickItem *row : m_content->childItems()) {
            QList<QMetaObject::Connection> connections = m_rowConnections.take(row);
            if (connections.isEmpty())
                connections << connect(row, &QQuickItem::yChanged, this, &TranscriptAnchor::layoutMoved)
                            << connect(row, &QQuickItem::heightChanged, this, &TranscriptAnchor::layoutMoved);
            rows.insert(row, connections);
        }
    }
    for (const QList<QMetaObject::Connection> &gone : std::as_const(m_rowConnections))
        for (const QMetaObject::Connection &connection : gone)
            disconnect(connection);
    m_rowConnections = rows;
    // A row made or let go moves none of the others by itself: a change of the list's extent says when it does.
    if (!m_applying)
        polish();
}

void TranscriptAnchor::watchText()
{
    disconnect(m_textConnection);
    // Lines of the held reply laid out move the place inside its row, even where the row's height stays.
    if (m_place.text)
        m_textConnection = connect(m_place.text, &ReplyTextItem::linesChanged, this, &TranscriptAnchor::layoutMoved);
}

void TranscriptAnchor::layoutMoved()
{
    if (!m_applying)
        polish();
}

void TranscriptAnchor::setScrolling(bool scrolling)
{
    if (scrolling == m_scrolling)
        return;
    m_scrolling = scrolling;
    Q_EMIT scrollingChanged();
}

void TranscriptAnchor::viewMoved()
{
    const qreal now = contentY();
    const qreal before = std::exchange(m_lastContentY, now);
    const Extent extent = extentNow();
    const Extent was = std::exchange(m_lastExtent, extent);
    if (m_writing || m_applying || now == before)
        return;
    // Moved before the list's first layout: its rows have no places yet to hold one by.
    if (extent.end <= extent.first && rowCount() > 0) {
        m_captureDue = true;
        polish();
        return;
    }
    // The list moves itself as it lays out a change: it brings a view that its new extent leaves outside back
    // towards it, at once or a step at a time; it keeps the view's bottom as far from the end as it was when the
    // view's height or the end moves, being laid out from the bottom up; and it moves by a fraction of a pixel
    // as it settles a change, then or a turn later. The place held says where the view goes instead. Before its
    // first layout the list has no extent to tell by.
    const qreal last = extent.first + std::max<qreal>(0, extent.end - extent.first - extent.height);
    const bool backInside =
        extent.end > extent.first && ((before < extent.first - 0.5 && now > before && now <= extent.first + 0.5) ||
                                      (before > last + 0.5 && now < before && now >= last - 0.5));
    const bool keptFromEnd = (extent.end != was.end || extent.height != was.height) &&
                             std::abs((now + extent.height - extent.end) - (before + was.height - was.end)) < 0.5;
    const bool nudged = std::abs(now - before) < 1;
    if (!m_scrolling && (backInside || keptFromEnd || nudged)) {
        polish();
        return;
    }
    // Moved from outside (the scroll bar): the list has made and placed the rows it now shows before it says
    // it moved.
    holdWhatShows();
    polish();
}

void TranscriptAnchor::holdWhatShows()
{
    // At the bottom edge; the end, followed.
    const qreal y = contentY();
    if (y >= bounds().second - 0.5)
        setFollowsEnd(true);
    else
        hold(placeAt(y + m_view->height(), Edge::bottom));
}

void TranscriptAnchor::updatePolish()
{
    if (!m_view || !m_content)
        return;
    apply();
}

qreal TranscriptAnchor::contentY() const
{
    return m_view->contentY();
}

TranscriptAnchor::Extent TranscriptAnchor::extentNow() const
{
    const qreal originY = m_view->originY();
    return {originY, originY + m_view->contentHeight(), m_view->height()};
}

std::pair<qreal, qreal> TranscriptAnchor::bounds() const
{
    const qreal originY = m_view->originY();
    const qreal last = originY + std::max<qreal>(0, m_view->contentHeight() - m_view->height());
    return {originY, last};
}

int TranscriptAnchor::rowCount() const
{
    return m_view->count();
}

void TranscriptAnchor::forceLayout()
{
    // The list lays out what changed since its last polish now, so that its rows and extent are current.
    const bool writing = std::exchange(m_writing, true);
    m_view->forceLayout();
    m_writing = writing;
    m_lastContentY = contentY();
}

void TranscriptAnchor::write(qreal y)
{
    // Set even when it is where it stands: that ends any return to its bounds the list had started to animate.
    const bool writing = std::exchange(m_writing, true);
    m_view->setContentY(y);
    m_writing = writing;
    m_lastContentY = contentY();
}

template <typename Call>
void TranscriptAnchor::position(Call call)
{
    const bool writing = std::exchange(m_writing, true);
    call(m_view.data());
    m_writing = writing;
    m_lastContentY = contentY();
}

TranscriptRow *TranscriptAnchor::rowWithId(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (QQuickItem *item : m_content->childItems())
        if (TranscriptRow *row = TranscriptRow::shown(item); row && row->messageId() == id)
            return row;
    return nullptr;
}

std::optional<int> TranscriptAnchor::indexOf(const QString &id) const
{
    auto *rows = qobject_cast<TranscriptViewRows *>(m_view->model().value<QObject *>());
    return rows && !id.isEmpty() ? rows->rowOf(id) : std::nullopt;
}

TranscriptRow *TranscriptAnchor::rowWithIndex(int index) const
{
    return TranscriptRow::shown(m_view->itemAtIndex(index));
}

TranscriptRow *TranscriptAnchor::rowAt(qreal y, Edge edge) const
{
    TranscriptRow *nearest = nullptr;
    qreal distance = std::numeric_limits<qreal>::max();
    for (QQuickItem *item : m_content->childItems()) {
        TranscriptRow *row = TranscriptRow::shown(item);
        if (!row)
            continue;
        const qreal top = row->y();
        const qreal bottom = top + row->height();
        if (edge == Edge::bottom ? y > top && y <= bottom : y >= top && y < bottom)
            return row;
        const qreal away = y < top ? top - y : y - bottom;
        if (away < distance) {
            distance = away;
            nearest = row;
        }
    }
    return nearest;
}

QList<ReplyTextItem *> TranscriptAnchor::textsIn(QQuickItem *row)
{
    QList<ReplyTextItem *> texts;
    QList<QQuickItem *> items{row};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (auto *text = qobject_cast<ReplyTextItem *>(item)) {
            texts.append(text);
            continue;
        }
        items.append(item->childItems());
    }
    return texts;
}

TranscriptAnchor::Place TranscriptAnchor::placeAt(qreal y, Edge edge) const
{
    Place place;
    place.edge = edge;
    TranscriptRow *row = rowAt(y, edge);
    if (!row)
        return place;
    place.rowId = row->messageId();
    place.rowOffset = y - row->y();
    const QList<ReplyTextItem *> texts = textsIn(row);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ReplyTextItem *text = texts[i];
        if (!text->isVisible())
            continue;
        const qreal inside = y - text->mapToItem(m_content, QPointF(0, 0)).y();
        if (inside < 0 || inside > text->height())
            continue;
        place.text = text;
        place.textIndex = int(i);
        place.position = text->lineStartAt(inside);
        place.lineOffset = inside - text->lineTop(place.position);
        break;
    }
    return place;
}

std::optional<qreal> TranscriptAnchor::heldY()
{
    QQuickItem *row = rowWithId(m_place.rowId);
    if (!row)
        return std::nullopt;
    if (m_place.position >= 0) {
        // A row made again holds new texts: the held one is found by its order in the row.
        if (!m_place.text || !row->isAncestorOf(m_place.text)) {
            const QList<ReplyTextItem *> texts = textsIn(row);
            m_place.text = m_place.textIndex < texts.size() ? texts[m_place.textIndex] : nullptr;
            watchText();
        }
        if (m_place.text && m_place.position <= m_place.text->document().length())
            return m_place.text
                ->mapToItem(m_content, QPointF(0, m_place.text->lineTop(m_place.position) + m_place.lineOffset))
                .y();
    }
    return row->y() + m_place.rowOffset;
}

void TranscriptAnchor::hold(const Place &place)
{
    m_place = place;
    watchText();
    setFollowsEnd(false);
    setHoldsStart(false);
}

void TranscriptAnchor::apply(bool moving)
{
    if (!m_view || !m_content || !window())
        return;
    const bool applying = std::exchange(m_applying, true);
    if (std::exchange(m_captureDue, false)) {
        forceLayout();
        holdWhatShows();
    }
    for (int round = 0; round < rounds && rowCount() > 0; ++round) {
        forceLayout();
        const qreal height = m_view->height();
        std::optional<qreal> wanted;
        if (m_followsEnd) {
            TranscriptRow *newest = rowWithIndex(0);
            if (!newest) {
                position([](QQuickListView *view) { view->positionViewAtBeginning(); });
                continue;
            }
            wanted = newest->y() + newest->height() - height;
        } else if (const std::optional<qreal> at = heldY()) {
            wanted = *at - (m_place.edge == Edge::bottom ? height : 0);
        } else if (const std::optional<int> index = indexOf(m_place.rowId)) {
            // The list let go of the row held as what is around it settled (a long reply laid out moves every
            // row above it): it is made again, and the place found in it.
            const int mode = m_place.edge == Edge::top ? atListEnd : QQuickItemView::Beginning;
            position([&](QQuickListView *view) { view->positionViewAtIndex(*index, mode); });
            continue;
        } else {
            // The row held went, or the list let go of it: what shows now is held.
            hold(placeAt(contentY() + height, Edge::bottom));
            if (m_place.rowId.isEmpty())
                break;
            continue;
        }
        const auto [first, last] = bounds();
        // Only the user's own move past an end follows it, or stays at the start: rows and lines that settle
        // after it, a reply that grows or is laid out, never do.
        if (moving && !m_followsEnd && *wanted >= last - 0.5) {
            // At or past the newest end: it shows, and is followed from now on.
            setFollowsEnd(true);
        } else if (moving && !m_followsEnd && !m_holdsStart && *wanted <= first + 0.5) {
            // At or past the oldest row's top, once it is made: it stays at the top as the rows under it settle.
            if (TranscriptRow *oldest = rowWithIndex(rowCount() - 1)) {
                Place start;
                start.rowId = oldest->messageId();
                start.edge = Edge::top;
                hold(start);
                setHoldsStart(true);
            }
        }
        const qreal to = std::clamp(*wanted, first, std::max(first, last));
        const bool there = std::abs(to - contentY()) < 0.5;
        write(to);
        if (there)
            break;
    }
    m_applying = applying;
    m_lastExtent = extentNow();
}

void TranscriptAnchor::settle()
{
    if (!m_view || !m_content)
        return;
    apply();
    const qreal top = contentY();
    const qreal bottom = top + m_view->height();
    for (QQuickItem *item : m_content->childItems()) {
        if (QQuickItem *row = TranscriptRow::shown(item); row && row->y() < bottom && row->y() + row->height() > top)
            for (ReplyTextItem *text : textsIn(row))
                text->layOutNow();
    }
    apply();
}

void TranscriptAnchor::showEnd()
{
    if (!m_view || !m_content)
        return;
    setHoldsStart(false);
    setFollowsEnd(true);
    apply();
}

void TranscriptAnchor::showStart()
{
    if (!m_view || !m_content || rowCount() == 0)
        return;
    const int oldest = rowCount() - 1;
    if (!rowWithIndex(oldest))
        position([](QQuickListView *view) { view->positionViewAtEnd(); });
    TranscriptRow *row = rowWithIndex(oldest);
    if (!row)
        return;
    Place start;
    start.rowId = row->messageId();
    start.edge = Edge::top;
    hold(start);
    setHoldsStart(true);
    apply();
}

void TranscriptAnchor::showRow(int index)
{
    if (!m_view || !m_content || index < 0 || index >= rowCount())
        return;
    if (!rowWithIndex(index))
        position([index](QQuickListView *view) { view->positionViewAtIndex(index, atListEnd); });
    TranscriptRow *row = rowWithIndex(index);
    if (!row)
        return;
    Place place;
    place.rowId = row->messageId();
    place.edge = Edge::top;
    hold(place);
    apply();
}

void TranscriptAnchor::moveBy(qreal distance)
{
    if (!m_view || !m_content || rowCount() == 0)
        return;
    settle();
    // A page at a time, each measured on what shows once the one before is laid out.
    const qreal height = m_view->height();
    for (qreal left = distance; std::abs(left) > 0.01;) {
        const qreal step = std::clamp(left, -height, height);
        left -= step;
        const qreal top = contentY();
        hold(step > 0 ? placeAt(top + step, Edge::top) : placeAt(top + height + step, Edge::bottom));
        apply(true);
        if (m_followsEnd || m_holdsStart || std::abs(left) <= 0.01)
            break;
        settle();
    }
}

void TranscriptAnchor::reveal(QQuickItem *item)
{
    if (!m_view || !m_content || !item || !item->activeFocusOnTab() || !m_content->isAncestorOf(item))
        return;
    // Keys a press gives move nothing: the view would move what is pressed from under the pointer before the
    // release, and the click would be lost.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QRectF rect = item->mapRectToItem(m_content, QRectF(0, 0, item->width(), item->height()));
    const qreal top = contentY();
    const qreal bottom = top + m_view->height();
    if (rect.top() < top || (rect.bottom() > bottom && rect.height() > m_view->height()))
        hold(placeAt(rect.top(), Edge::top));
    else if (rect.bottom() > bottom)
        hold(placeAt(rect.bottom(), Edge::bottom));
    else
        return;
    apply(true);
}

} // namespace kov

#include "moc_transcriptanchor.cpp"
