#include "taskgrantlistmodel.h"

namespace kov {

TaskGrantListModel::TaskGrantListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const TaskGrantRow &row) { return row.key; }, parent)
{}

QVariant TaskGrantListModel::roleData(const TaskGrantRow &row, int role) const
{
    switch (Role(role)) {
    case SymbolRole: return row.symbol;
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case NoteRole: return row.note;
    case NoteIsCodeRole: return row.noteIsCode;
    }
    return {};
}

} // namespace kov

#include "moc_taskgrantlistmodel.cpp"
