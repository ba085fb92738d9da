#include "runmemorylistmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

RunMemoryListModel::RunMemoryListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const KeyedRow<RunContextMemoryItem> &row) { return row.key; }, parent)
{}

void RunMemoryListModel::setItems(const QList<RunContextMemoryItem> &items)
{
    store().replaceAll(keyedRows(items, [](const RunContextMemoryItem &item) { return item.id; }));
}

QVariant RunMemoryListModel::roleData(const KeyedRow<RunContextMemoryItem> &row, int role) const
{
    switch (role) {
    case TitleRole: return row.value.title;
    case DetailRole: return row.value.detail;
    case IsDeletedRole: return row.value.isDeleted;
    default: return {};
    }
}

} // namespace kov

#include "moc_runmemorylistmodel.cpp"
