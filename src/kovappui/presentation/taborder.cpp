#include "taborder.h"

#include <QQuickItem>

namespace kov {

TabOrder::TabOrder(QObject *parent)
    : QObject(parent)
{}

void TabOrder::arrange(const QVariantList &items)
{
    QQuickItem *previous = nullptr;
    for (const QVariant &entry : items) {
        auto *item = qobject_cast<QQuickItem *>(entry.value<QObject *>());
        if (!item)
            continue;
        if (previous && previous->parentItem() == item->parentItem())
            item->stackAfter(previous);
        previous = item;
    }
}

} // namespace kov
