#include "stackcolumn.h"

#include <cmath>

namespace kov {

StackColumn::StackColumn(QQuickItem *parent)
    : QQuickItem(parent)
{}

StackColumn::~StackColumn()
{
    // The item's own destructor lets go of the children, which then tell of being hidden: not to this column.
    for (QQuickItem *child : childItems())
        disconnect(child, nullptr, this, nullptr);
}

void StackColumn::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    stack();
    Q_EMIT spacingChanged();
}

void StackColumn::componentComplete()
{
    QQuickItem::componentComplete();
    stack();
}

void StackColumn::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    switch (change) {
    case ItemChildAddedChange:
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &StackColumn::stack);
        connect(data.item, &QQuickItem::heightChanged, this, &StackColumn::stack);
        connect(data.item, &QQuickItem::visibleChanged, this, &StackColumn::stack);
        stack();
        break;
    case ItemChildRemovedChange:
        disconnect(data.item, nullptr, this, nullptr);
        stack();
        break;
    default: break;
    }
}

void StackColumn::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        stack();
}

void StackColumn::stack()
{
    // Setting a child's width can change its height, which calls here again: the outer call places them all.
    if (!isComponentComplete() || m_stacking)
        return;
    m_stacking = true;
    qreal y = 0;
    bool first = true;
    for (QQuickItem *child : childItems())
        child->setWidth(width());
    for (QQuickItem *child : childItems()) {
        // A repeater, a choice that draws nothing or a part with nothing to show takes no room.
        if (!child->isVisible() || child->height() <= 0)
            continue;
        if (!first)
            y += m_spacing;
        first = false;
        // On whole pixels, as a layout places its items: a text's height is fractional.
        child->setPosition(QPointF(0, y));
        y += std::ceil(child->height());
    }
    setImplicitHeight(y);
    m_stacking = false;
}

} // namespace kov

#include "moc_stackcolumn.cpp"
