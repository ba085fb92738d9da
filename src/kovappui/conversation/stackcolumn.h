#pragma once

// Stacks its visible children top to bottom at its own width, `spacing` apart, on whole pixels, and takes their
// height the moment one of theirs changes. A transcript row's parts stand in it rather than in a column layout:
// a layout reads the heights of a layout nested in it only when it next arranges, and a reply whose height
// settles over a few frames (its parts made as they come near the view) made the row's layout give up ("polish
// loop") and keep the heights it had; a list also reads a row's height the moment it makes it.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kov {

class StackColumn : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)

public:
    explicit StackColumn(QQuickItem *parent = nullptr);
    ~StackColumn() override;

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void stack();

    qreal m_spacing = 0;
    bool m_stacking = false;
};

} // namespace kov
