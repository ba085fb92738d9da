#pragma once

#include <QString>
#include <QUuid>

namespace kov {

// What the file preview panel opens: every request has its own id, so opening a file twice gives two panels.
struct FilePreviewRequest
{
    QUuid id;
    QString fileId;
    QString name;
    QString mediaType;

    // A new id for the given file.
    static FilePreviewRequest make(QString fileId, QString name, QString mediaType);

    friend bool operator==(const FilePreviewRequest &, const FilePreviewRequest &) = default;
};

} // namespace kov
