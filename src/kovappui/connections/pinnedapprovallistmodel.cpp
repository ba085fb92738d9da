#include "pinnedapprovallistmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

PinnedApprovalListModel::PinnedApprovalListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const PinnedApprovalRow &row) { return row.approvalId; }, parent)
{}

QVariant PinnedApprovalListModel::roleData(const PinnedApprovalRow &row, int role) const
{
    switch (Role(role)) {
    case ApprovalIdRole: return row.approvalId;
    case SourceLineRole: return row.sourceLine;
    case SymbolRole: return row.symbol;
    }
    return {};
}

} // namespace kov

#include "moc_pinnedapprovallistmodel.cpp"
