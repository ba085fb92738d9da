#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kov {

// Tab walks sibling items in the order of their parent's children, whatever their place on the screen. A
// screen whose layout places siblings in another order (rows ordered by a model) makes Tab follow it here.
class TabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TabOrder(QObject *parent = nullptr);

    // Moves the given siblings (items of one parent, in the wanted order) so their children order, and so
    // the Tab order, is the given one. Other children keep their places around them.
    Q_INVOKABLE static void arrange(const QVariantList &items);
};

} // namespace kov
