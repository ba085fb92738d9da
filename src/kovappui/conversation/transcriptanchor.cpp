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

void TranscriptAnchor::viewMoved()
{
    // The user's moves all come through here; the list moves itself only as it lays out a change or keeps to its
    // bounds, and is put back where the place held says.
    if (!m_writing && !m_applying)
        polish();
}

void TranscriptAnchor::updatePolish()
{
    if (!m_view || !m_content)
        return;
    if (const std::optional<qreal> bar = std::exchange(m_barMove, std::nullopt))
        followBar(*bar);
    else
        apply();
}

qreal TranscriptAnchor::contentY() const
{
    return m_view->contentY();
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
}

void TranscriptAnchor::write(qreal y)
{
    // Set even when it is where it stands: that ends any return to its bounds the list had started to animate.
    const bool writing = std::exchange(m_writing, true);
    m_view->setContentY(y);
    m_writing = writing;
}

template <typename Call>
void TranscriptAnchor::position(Call call)
{
    const bool writing = std::exchange(m_writing, true);
    call(m_view.data());
    m_writing = writing;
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
            holdStart();
        }
        const qreal to = std::clamp(*wanted, first, std::max(first, last));
        const bool there = std::abs(to - contentY()) < 0.5;
        write(to);
        if (there)
            break;
    }
    m_applying = applying;
    showBar();
}

void TranscriptAnchor::holdStart()
{
    if (TranscriptRow *oldest = rowWithIndex(rowCount() - 1)) {
        Place start;
        start.rowId = oldest->messageId();
        start.edge = Edge::top;
        hold(start);
        setHoldsStart(true);
    }
}

TranscriptAnchor::BarRows TranscriptAnchor::barRows() const
{
    BarRows rows;
    rows.count = rowCount();
    // A row not made counts as tall as the middle one of those made that fit in the view, as the last such
    // middle did when none fits now: one reply of megabytes shown alone says nothing of the rows around it.
    QList<qreal> heights;
    for (QQuickItem *item : m_content->childItems()) {
        if (TranscriptRow *row = TranscriptRow::shown(item)) {
            rows.made.insert(row->property("index").toInt(), row);
            if (row->height() <= m_view->height())
                heights.append(row->height());
        }
    }
    if (!heights.isEmpty()) {
        const auto middle = heights.begin() + (heights.size() - 1) / 2;
        std::nth_element(heights.begin(), middle, heights.end());
        m_typicalRow = *middle;
    }
    rows.typical = m_typicalRow > 0 ? m_typicalRow : m_view->height() / 4;
    return rows;
}

qreal TranscriptAnchor::BarRows::height(int index) const
{
    const TranscriptRow *row = made.value(index);
    return row ? row->height() : typical;
}

void TranscriptAnchor::showBar()
{
    qreal size = 1;
    qreal position = 0;
    if (m_view && m_content && rowCount() > 0) {
        const BarRows rows = barRows();
        qreal total = 0;
        for (int i = 0; i < rows.count; ++i)
            total += rows.height(i);
        const qreal y = contentY();
        if (TranscriptRow *top = rowAt(y, Edge::top); top && total > 0) {
            const int index = top->property("index").toInt();
            qreal above = y - top->y();
            for (int i = index + 1; i < rows.count; ++i)
                above += rows.height(i);
            size = std::clamp(m_view->height() / total, qreal(0), qreal(1));
            position = m_followsEnd ? 1 - size : std::clamp(above / total, qreal(0), 1 - size);
        }
    }
    if (size == m_barSize && position == m_barPosition)
        return;
    m_barSize = size;
    m_barPosition = position;
    Q_EMIT barChanged();
}

void TranscriptAnchor::moveToBar(qreal position)
{
    // Taken at the next polish: the bar says it moved while its own bindings are being set, where moving the
    // view would set them again.
    if (std::abs(position - m_barPosition) < 1e-9)
        return;
    m_barMove = position;
    polish();
}

void TranscriptAnchor::followBar(qreal share)
{
    if (rowCount() == 0)
        return;
    if (share + m_barSize >= 1) {
        setHoldsStart(false);
        setFollowsEnd(true);
        apply();
        return;
    }
    if (share <= 0) {
        setFollowsEnd(false);
        holdStart();
        apply();
        return;
    }
    // The row at that share of the rows, oldest first, each counted as the bar counts it, and how far into it.
    const BarRows rows = barRows();
    qreal total = 0;
    for (int i = 0; i < rows.count; ++i)
        total += rows.height(i);
    qreal left = share * total;
    int index = rows.count - 1;
    for (; index > 0 && left >= rows.height(index); --index)
        left -= rows.height(index);
    TranscriptRow *row = rows.made.value(index);
    if (!row) {
        position([index](QQuickListView *view) { view->positionViewAtIndex(index, atListEnd); });
        forceLayout();
        row = rowWithIndex(index);
    }
    if (row)
        hold(placeAt(row->y() + std::min(left, row->height()), Edge::top));
    apply();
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
    holdStart();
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
    QRectF rect = item->mapRectToItem(m_content, QRectF(0, 0, item->width(), item->height()));
    if (auto *text = qobject_cast<ReplyTextItem *>(item)) {
        // In a reply, the keys' caret rather than the whole reply, which can be megabytes tall. The keys coming
        // into a reply that shows with its caret out of view come in at its first whole line in view.
        const qreal top = contentY();
        const qreal bottom = top + m_view->height();
        const QRectF caret = caretIn(text);
        if ((caret.bottom() <= top || caret.top() >= bottom) && rect.top() < bottom && rect.bottom() > top) {
            const qreal y = text->mapFromItem(m_content, QPointF(0, std::max(top, rect.top()))).y();
            int first = text->lineStartAt(y);
            if (text->lineTop(first) < y)
                first = text->lineStartAt(y + text->positionToRectangle(first).height());
            text->select(first, first);
        }
        rect = caretIn(text);
    }
    bringIntoView(rect);
}

void TranscriptAnchor::followCaret(ReplyTextItem *text)
{
    if (!m_view || !m_content || !text || !m_content->isAncestorOf(text))
        return;
    bringIntoView(caretIn(text));
}

QRectF TranscriptAnchor::caretIn(const ReplyTextItem *text) const
{
    return text->mapRectToItem(m_content, text->positionToRectangle(text->cursorPosition()));
}

void TranscriptAnchor::bringIntoView(const QRectF &rect)
{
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
