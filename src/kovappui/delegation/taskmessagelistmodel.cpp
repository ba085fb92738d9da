#include "taskmessagelistmodel.h"

namespace kov {

TaskMessageListModel::TaskMessageListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const TaskMessageRow &row) { return row.messageId; }, parent)
{}

QVariant TaskMessageListModel::roleData(const TaskMessageRow &row, int role) const
{
    switch (Role(role)) {
    case MessageIdRole: return row.messageId;
    case AuthorRole: return row.author;
    case ContentRole: return row.content;
    }
    return {};
}

} // namespace kov

#include "moc_taskmessagelistmodel.cpp"
