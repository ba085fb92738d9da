#include "flaggedgrouplistmodel.h"

#include <QSet>

namespace kov {

FlaggedGroupListModel::FlaggedGroupListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const FlaggedGroupRow &row) { return row.id; }, parent)
    , m_records(this)
{}

void FlaggedGroupListModel::setRows(const QList<FlaggedGroupRow> &rows)
{
    // The records first: a group that stays keeps its list and refills it in place.
    QSet<QString> keys;
    for (const FlaggedGroupRow &row : rows) {
        keys.insert(row.id);
        m_records.of(row.id)->setRecords(row.records);
    }
    store().replaceAll(rows);
    m_records.keepOnly(keys);
}

MemoryRowListModel *FlaggedGroupListModel::recordsAt(int row) const
{
    return row >= 0 && row < count() ? m_records.of(rows().at(row).id) : nullptr;
}

QVariant FlaggedGroupListModel::roleData(const FlaggedGroupRow &row, int role) const
{
    switch (Role(role)) {
    case GroupIdRole: return row.id;
    case ReasonRole: return row.reason;
    case RecordsRole: return QVariant::fromValue(m_records.of(row.id));
    }
    return {};
}

} // namespace kov

#include "moc_flaggedgrouplistmodel.cpp"
