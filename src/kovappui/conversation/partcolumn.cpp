#include "partcolumn.h"

#include <QQuickWindow>

#include <cmath>

namespace kov {

namespace {

// How far beyond the shown area, in shown heights, items stay in the scene. Every item in the scene is walked
// on every frame, shown or not: with software drawing, a margin of a whole height made a delta into a long
// reply cost a sixth more. An item coming into view is put back before the frame that shows it anyway; the
// margin only spares a short scroll back and forth from doing that again and again.
constexpr qreal shownMargin = 0.25;

} // namespace

PartColumn::PartColumn(QQuickItem *parent)
    : QQuickItem(parent)
{}

std::optional<QRectF> PartColumn::shownArea() const
{
    if (!window())
        return std::nullopt;
    if (m_clipper)
        return mapRectFromItem(m_clipper, m_clipper->boundingRect());
    return mapRectFromScene(QRectF(QPointF(0, 0), window()->size()));
}

void PartColumn::componentComplete()
{
    QQuickItem::componentComplete();
    stack();
}

void PartColumn::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    switch (change) {
    case ItemChildAddedChange:
        connect(data.item, &QQuickItem::heightChanged, this, &PartColumn::stack);
        stack();
        break;
    case ItemChildRemovedChange:
        disconnect(data.item, &QQuickItem::heightChanged, this, &PartColumn::stack);
        stack();
        break;
    case ItemParentHasChanged:
    case ItemSceneChange:
        // A transcript's delegate is made first and placed in its list after: the way up changes.
        unwatchPlace();
        stack();
        break;
    default: break;
    }
}

void PartColumn::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        stack();
    else if (newGeometry.y() != oldGeometry.y() || newGeometry.height() != oldGeometry.height())
        polish();
}

void PartColumn::stack()
{
    if (!isComponentComplete())
        return;
    qreal y = 0;
    bool holdsAny = false;
    for (QQuickItem *item : childItems()) {
        item->setWidth(width());
        item->setPosition(QPointF(0, y));
        y += std::ceil(item->height());
        holdsAny = holdsAny || item->height() > 0;
    }
    setImplicitHeight(y);
    if (holdsAny && m_place.isEmpty())
        watchPlace();
    else if (!holdsAny)
        unwatchPlace();
    polish();
}

void PartColumn::watchPlace()
{
    m_clipper = nullptr;
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        if (item->clip()) {
            m_clipper = item;
            m_place.append(connect(item, &QQuickItem::heightChanged, this, [this] { polish(); }));
            break;
        }
        m_place.append(connect(item, &QQuickItem::yChanged, this, [this] { polish(); }));
    }
}

void PartColumn::unwatchPlace()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_place))
        disconnect(connection);
    m_place.clear();
    m_clipper = nullptr;
}

void PartColumn::updatePolish()
{
    std::optional<QRectF> near = shownArea();
    if (near)
        near = near->adjusted(0, -shownMargin * near->height(), 0, shownMargin * near->height());
    for (QQuickItem *item : childItems()) {
        if (item->height() <= 0)
            continue;
        const bool nearShown = !near || (item->y() + item->height() >= near->top() && item->y() <= near->bottom());
        item->setVisible(nearShown || item->hasActiveFocus());
    }
}

} // namespace kov

#include "moc_partcolumn.cpp"
