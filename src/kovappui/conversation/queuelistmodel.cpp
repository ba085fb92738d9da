#include "queuelistmodel.h"

namespace kov {

QueueListModel::QueueListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const QueueRow &row) { return row.id; }, parent)
{}

QVariant QueueListModel::roleData(const QueueRow &row, int role) const
{
    switch (Role(role)) {
    case SubmissionIdRole: return row.id;
    case PositionRole: return row.position;
    case LabelRole: return row.text;
    case WithdrawLabelRole: return row.withdrawLabel;
    }
    return {};
}

} // namespace kov

#include "moc_queuelistmodel.cpp"
