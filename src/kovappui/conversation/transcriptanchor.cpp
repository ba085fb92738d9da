#include "transcriptanchor.h"

#include <cmath>
#include <limits>

namespace kov {

namespace {

qreal contentYOf(const QQuickItem *view)
{
    return view->property("contentY").toReal();
}

} // namespace

TranscriptAnchor::TranscriptAnchor(QQuickItem *parent)
    : QQuickItem(parent)
{}

void TranscriptAnchor::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_viewConnections))
        disconnect(connection);
    m_viewConnections.clear();
    m_view = view;
    m_content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
    if (view) {
        // Flickable's own signals; the view is a Flickable whose type is not public API.
        // A view that grows or shrinks (the composer under it growing a line) keeps what it shows at its bottom.
        m_viewConnections << connect(view, SIGNAL(contentYChanged()), this, SLOT(viewMoved()));
        for (const char *signal : {SIGNAL(contentHeightChanged()), SIGNAL(originYChanged()), SIGNAL(heightChanged())})
            m_viewConnections << connect(view, signal, this, SLOT(rowsMoved()));
    }
    if (m_content)
        m_viewConnections << connect(m_content, &QQuickItem::childrenChanged, this, &TranscriptAnchor::watchRows);
    watchRows();
    m_rowId.clear();
    Q_EMIT viewChanged();
}

void TranscriptAnchor::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Leaving an end, the view holds what it shows from then on.
    m_captureDue = active;
    if (active)
        polish();
    Q_EMIT activeChanged();
}

void TranscriptAnchor::watchRows()
{
    QHash<QQuickItem *, QList<QMetaObject::Connection>> rows;
    if (m_content) {
        for (QQuickItem *row : m_content->childItems()) {
            QList<QMetaObject::Connection> connections = m_rowConnections.take(row);
            if (connections.isEmpty())
                connections << connect(row, &QQuickItem::yChanged, this, &TranscriptAnchor::rowsMoved)
                            << connect(row, &QQuickItem::heightChanged, this, &TranscriptAnchor::rowsMoved);
            rows.insert(row, connections);
        }
    }
    for (const QList<QMetaObject::Connection> &gone : std::as_const(m_rowConnections))
        for (const QMetaObject::Connection &connection : gone)
            disconnect(connection);
    m_rowConnections = rows;
    rowsMoved();
}

void TranscriptAnchor::viewMoved()
{
    if (m_restoring)
        return;
    // The user (or the view's own positioning) moved it: what shows once the rows are placed is held.
    m_captureDue = true;
    polish();
}

void TranscriptAnchor::rowsMoved()
{
    if (m_active && !m_restoring)
        polish();
}

void TranscriptAnchor::updatePolish()
{
    if (!m_view || !m_content || !m_active)
        return;
    if (std::exchange(m_captureDue, false) || m_rowId.isEmpty())
        capture();
    else
        restore();
}

QQuickItem *TranscriptAnchor::rowAt(qreal y) const
{
    const qreal top = contentYOf(m_view);
    const qreal bottom = top + m_view->height();
    QQuickItem *nearest = nullptr;
    qreal distance = std::numeric_limits<qreal>::max();
    for (QQuickItem *row : m_content->childItems()) {
        if (row->property("messageId").toString().isEmpty() || !row->isVisible())
            continue;
        const qreal rowTop = row->y();
        const qreal rowBottom = row->y() + row->height();
        if (rowBottom <= top || rowTop >= bottom)
            continue;
        const qreal away = y < rowTop ? rowTop - y : y > rowBottom ? y - rowBottom : 0;
        if (away < distance) {
            distance = away;
            nearest = row;
        }
    }
    return nearest;
}

void TranscriptAnchor::scrollTo(qreal contentY)
{
    const qreal originY = m_view->property("originY").toReal();
    const qreal last = originY + std::max<qreal>(0, m_view->property("contentHeight").toReal() - m_view->height());
    m_restoring = true;
    m_view->setProperty("contentY", std::clamp(contentY, originY, last));
    m_restoring = false;
}

void TranscriptAnchor::moveBy(qreal distance)
{
    if (!m_view || !m_content)
        return;
    // A row at the edge the view moves from stays in view: it is the one the move is measured on.
    const qreal start = contentYOf(m_view);
    QPointer<QQuickItem> held = rowAt(distance < 0 ? start : start + m_view->height());
    const qreal heldAt = held ? held->y() - start : 0;
    scrollTo(start + distance);
    // The rows made on the way are placed as they are made, and the list may place the others again from
    // them: the held row then stands elsewhere in the content. Where it stands decides.
    for (int round = 0; round < 3 && held && held->isVisible(); ++round) {
        const qreal wanted = held->y() - (heldAt - distance);
        if (std::abs(wanted - contentYOf(m_view)) < 0.5)
            break;
        scrollTo(wanted);
    }
    capture();
    m_captureDue = false;
}

void TranscriptAnchor::capture()
{
    m_lastCorrection = 0;
    m_rowId.clear();
    const qreal bottom = contentYOf(m_view) + m_view->height();
    qreal nearest = std::numeric_limits<qreal>::max();
    for (QQuickItem *row : m_content->childItems()) {
        const QString id = row->property("messageId").toString();
        if (id.isEmpty() || !row->isVisible() || row->y() >= bottom)
            continue;
        // The row the view's bottom edge falls in, or the nearest above it.
        const qreal distance = row->y() + row->height() >= bottom ? 0 : bottom - (row->y() + row->height());
        if (distance < nearest) {
            nearest = distance;
            m_rowId = id;
            m_offset = row->y() + row->height() - bottom;
        }
    }
}

void TranscriptAnchor::restore()
{
    QQuickItem *anchor = nullptr;
    for (QQuickItem *row : m_content->childItems()) {
        if (row->isVisible() && row->property("messageId").toString() == m_rowId)
            anchor = row;
    }
    if (!anchor) {
        capture();
        return;
    }
    // A list that placed its rows again from where the view stands moved them with the view's last correction:
    // correcting again would chase them. What shows now is held instead.
    const qreal bottom = anchor->y() + anchor->height();
    if (m_lastCorrection != 0 && std::abs(bottom - m_correctedBottom - m_lastCorrection) < 0.5) {
        m_lastCorrection = 0;
        capture();
        return;
    }
    const qreal originY = m_view->property("originY").toReal();
    const qreal last = originY + std::max<qreal>(0, m_view->property("contentHeight").toReal() - m_view->height());
    const qreal wanted = std::clamp(anchor->y() + anchor->height() - m_offset - m_view->height(), originY, last);
    if (std::abs(wanted - contentYOf(m_view)) < 0.5)
        return;
    m_lastCorrection = wanted - contentYOf(m_view);
    m_correctedBottom = bottom;
    m_restoring = true;
    m_view->setProperty("contentY", wanted);
    m_restoring = false;
}

} // namespace kov

#include "moc_transcriptanchor.cpp"
