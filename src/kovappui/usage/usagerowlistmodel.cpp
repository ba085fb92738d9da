#include "usagerowlistmodel.h"

#include <QString>

namespace kov {

UsageRowListModel::UsageRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const UsageModel::Row &row) { return row.id; }, parent)
{}

void UsageRowListModel::setRows(const QList<UsageModel::Row> &rows)
{
    store().replaceAll(rows);
}

QVariant UsageRowListModel::roleData(const UsageModel::Row &row, int role) const
{
    switch (Role(role)) {
    case RowIdRole: return row.id;
    case TitleRole: return row.title;
    case DetailRole: return row.detail.value_or(QString());
    case AmountRole: return row.amount;
    case ShareRole: return row.share;
    }
    return {};
}

} // namespace kov

#include "moc_usagerowlistmodel.cpp"
