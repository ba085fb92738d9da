#pragma once

#include "core/listmodel.h"
#include "records/files.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// One file as a row of the Files panel and of the per-Kov files panel.
struct FileRowItem
{
    File file;
    bool selected = false;
    friend bool operator==(const FileRowItem &, const FileRowItem &) = default;
};

// The rows of the Files panel and of a Kov's files panel, which draw a file the same way.
class FileRowListModel : public ListModel<FileRowItem>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a file screen.")

public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        NameRole,          // the name without controls or direction marks
        DetailRole,        // "CSV · 12 KB · Created by a Kov · Processing"
        DetailIsAlertRole, // the file failed
        SymbolRole,        // the type's symbol
        SelectedRole,      // ticked (per-Kov files)
    };
    Q_ENUM(Role)

    explicit FileRowListModel(QObject *parent = nullptr);

    void setFiles(const QList<File> &files, const QSet<QString> &selected = {});
    std::optional<File> file(const QString &fileId) const;

protected:
    QVariant roleData(const FileRowItem &row, int role) const override;
};

} // namespace kov
