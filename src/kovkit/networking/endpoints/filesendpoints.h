#pragma once

#include "networking/api/filesapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's file endpoints, through the one pipeline.
class FilesEndpoints : public virtual FilesAPI
{
public:
    explicit FilesEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<UploadIntent> createUpload(QString operationId, QString fileName, QString mediaType, qint64 byteSize,
                                           QString sha256, CancelToken cancel = {}) override;
    // A media type that could not travel as one header line fails with APIError::invalidResponse(), unsent.
    QCoro::Task<> uploadContent(QString uploadId, QString mediaType, QByteArray data, CancelToken cancel = {}) override;
    QCoro::Task<File> finalizeUpload(QString uploadId, CancelToken cancel = {}) override;
    QCoro::Task<FileList> listFiles(std::optional<QString> cursor, CancelToken cancel = {}) override;
    QCoro::Task<File> file(QString id, CancelToken cancel = {}) override;
    QCoro::Task<DownloadLink> downloadLink(QString fileId, CancelToken cancel = {}) override;
    QCoro::Task<QByteArray> fetchSigned(QString url, CancelToken cancel = {}) override;
    QCoro::Task<SignedDownload> streamSigned(QString url, QFileDevice *destination, qint64 byteLimit,
                                             CancelToken cancel = {}) override;
    QCoro::Task<FilePreview> preview(QString fileId, CancelToken cancel = {}) override;
    QCoro::Task<> deleteFile(QString id, CancelToken cancel = {}) override;
    QCoro::Task<QList<File>> kovFiles(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<> grantFile(QString kovId, QString fileId, CancelToken cancel = {}) override;
    QCoro::Task<> revokeFile(QString kovId, QString fileId, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
