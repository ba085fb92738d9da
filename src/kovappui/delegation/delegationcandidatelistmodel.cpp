#include "delegationcandidatelistmodel.h"

namespace kov {

DelegationCandidateListModel::DelegationCandidateListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const DelegationCandidateRow &row) { return row.kovId; }, parent)
{}

QVariant DelegationCandidateListModel::roleData(const DelegationCandidateRow &row, int role) const
{
    switch (Role(role)) {
    case KovIdRole: return row.kovId;
    case NameRole: return row.name;
    case SelectedRole: return row.selected;
    }
    return {};
}

} // namespace kov

#include "moc_delegationcandidatelistmodel.cpp"
