#include "labelvaluelistmodel.h"

namespace kov {

LabelValueListModel::LabelValueListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const LabelValueRow &row) { return row.label; }, parent)
{}

QVariant LabelValueListModel::roleData(const LabelValueRow &row, int role) const
{
    switch (role) {
    case LabelRole: return row.label;
    case ValueRole: return row.value;
    default: return {};
    }
}

} // namespace kov

#include "moc_labelvaluelistmodel.cpp"
