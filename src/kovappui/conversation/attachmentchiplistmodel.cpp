#include "attachmentchiplistmodel.h"

#include "files/filepresentation.h"

using namespace Qt::StringLiterals;

namespace kov {

AttachmentChipListModel::AttachmentChipListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const FileRef &file) { return file.fileId; }, parent)
{}

QVariant AttachmentChipListModel::roleData(const FileRef &row, int role) const
{
    const AttachmentChipData chip = AttachmentChipData::from(row);
    switch (Role(role)) {
    case FileIdRole: return chip.fileId;
    case NameRole: return chip.name;
    case MediaTypeRole: return chip.mediaType;
    case SymbolRole: return chip.symbol;
    case DetailRole: return chip.detail;
    case AccessibilityTextRole: return tr("Attachment %1, %2").arg(chip.name, chip.detail);
    }
    return {};
}

} // namespace kov

#include "moc_attachmentchiplistmodel.cpp"
