#include "memoryrowlistmodel.h"

#include "skills/kovmemoryscreen.h"
#include "skills/recordrowlistmodel.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace kov {

MemoryRowListModel::MemoryRowListModel(QObject *parent)
    : RecordRowListModel(QMetaEnum::fromType<Role>(), parent)
{}

QVariant MemoryRowListModel::roleData(const RecordRow<MemoryRecord> &row, int role) const
{
    switch (Role(role)) {
    case RecordIdRole: return row.record.id;
    case ContentRole: return row.record.content;
    case DetailRole: return KovMemoryScreen::detailText(row.record);
    case SavingRole: return row.busy;
    case NoteRole:
        return row.record.scope == MemoryScope::workspace
                   ? KovMemoryScreen::tr("This record is used by every Kov in your workspace.")
                   : QString();
    }
    return {};
}

} // namespace kov

#include "moc_memoryrowlistmodel.cpp"
