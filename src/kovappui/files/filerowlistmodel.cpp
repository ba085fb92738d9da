#include "filerowlistmodel.h"

#include "files/filesafety.h"
#include "files/filespresentation.h"
#include "files/filetypes.h"

using namespace Qt::StringLiterals;

namespace kov {

FileRowListModel::FileRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const FileRowItem &row) { return row.file.id; }, parent)
{}

void FileRowListModel::setFiles(const QList<File> &files, const QSet<QString> &selected)
{
    QList<FileRowItem> rows;
    rows.reserve(files.size());
    for (const File &file : files)
        rows.append(FileRowItem{file, selected.contains(file.id)});
    store().replaceAll(std::move(rows));
}

std::optional<File> FileRowListModel::file(const QString &fileId) const
{
    const std::optional<int> row = store().indexOf(fileId);
    if (!row)
        return std::nullopt;
    return store().at(*row).file;
}

QVariant FileRowListModel::roleData(const FileRowItem &row, int role) const
{
    switch (Role(role)) {
    case FileIdRole: return row.file.id;
    case NameRole: return FileSafety::displayName(row.file.originalName);
    case DetailRole: return FileTexts::rowDetail(row.file);
    case DetailIsAlertRole: return row.file.isFailed();
    case SymbolRole: return FileTypes::symbol(row.file.mediaType);
    case SelectedRole: return row.selected;
    }
    return {};
}

} // namespace kov

#include "moc_filerowlistmodel.cpp"
