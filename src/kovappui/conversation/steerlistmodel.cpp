#include "steerlistmodel.h"

namespace kov {

SteerListModel::SteerListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const SteerRow &row) { return row.id; }, parent)
{}

QVariant SteerListModel::roleData(const SteerRow &row, int role) const
{
    switch (Role(role)) {
    case SteerIdRole: return row.id;
    case ContentRole: return row.content;
    case OutcomeRole: return row.outcome;
    case AccessibleNameRole: return row.accessibleName;
    }
    return {};
}

} // namespace kov

#include "moc_steerlistmodel.cpp"
