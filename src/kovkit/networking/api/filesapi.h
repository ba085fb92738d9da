#pragma once

#include "core/async.h"
#include "networking/signeddownload.h"
#include "records/files.h"
#include "records/transfer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// Uploads, the workspace's files, their previews and downloads, and which files a Kov may read.
class FilesAPI
{
public:
    virtual ~FilesAPI() = default;

    virtual QCoro::Task<UploadIntent> createUpload(QString operationId, QString fileName, QString mediaType,
                                                   qint64 byteSize, QString sha256, CancelToken cancel = {}) = 0;
    // Sends `data` as it is, with `mediaType` as its content type.
    virtual QCoro::Task<> uploadContent(QString uploadId, QString mediaType, QByteArray data,
                                        CancelToken cancel = {}) = 0;
    virtual QCoro::Task<File> finalizeUpload(QString uploadId, CancelToken cancel = {}) = 0;
    // No cursor: the first page; an empty cursor is sent as it is.
    virtual QCoro::Task<FileList> listFiles(std::optional<QString> cursor, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<File> file(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<DownloadLink> downloadLink(QString fileId, CancelToken cancel = {}) = 0;
    // The bytes behind a signed address, fetched without the session's credentials.
    virtual QCoro::Task<QByteArray> fetchSigned(QString url, CancelToken cancel = {}) = 0;
    // The same bytes written to `destination` as they arrive (RequestPipeline::streamSigned).
    virtual QCoro::Task<SignedDownload> streamSigned(QString url, QFileDevice *destination, qint64 byteLimit,
                                                     CancelToken cancel = {}) = 0;
    virtual QCoro::Task<FilePreview> preview(QString fileId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteFile(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<QList<File>> kovFiles(QString kovId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> grantFile(QString kovId, QString fileId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> revokeFile(QString kovId, QString fileId, CancelToken cancel = {}) = 0;
};

} // namespace kov
