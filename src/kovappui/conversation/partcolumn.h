#pragma once

// The column a streaming reply's finished parts stand in. It stacks its items at its own width, in their
// order, on whole pixels, and leaves in the scene only the items near the area of the window that shows it
// (inside the nearest clipping item, a transcript's list): a frame then walks the nodes of what shows, not
// of every part of a long reply. An item left out keeps its layout and its height, and comes back as soon
// as it nears the shown area; an item that has the keyboard focus stays.

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class PartColumn : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PartColumn(QQuickItem *parent = nullptr);

    // The area of the window that shows the column, in the column's coordinates, or nothing when it is in
    // no window.
    std::optional<QRectF> shownArea() const;

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void stack();
    void watchPlace();
    void unwatchPlace();

    // What moves the column in its window: the y of each item from it up to the clipping item, and that
    // item's height. Watched only while the column holds an item with a height.
    QList<QMetaObject::Connection> m_place;
    QPointer<QQuickItem> m_clipper;
};

} // namespace kov
