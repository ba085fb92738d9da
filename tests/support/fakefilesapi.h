#pragma once

#include "fakeapi.h"
#include "records/transfer.h"
#include "stubfilesapi.h"

namespace kov::test {

// Bytes travel through the script and the call log as base64 text: the coder has no form for raw bytes.
// Script a download with answerBytes("fetchSigned", bytes) (or "streamSigned", whose bytes go to the file
// through the real writer, in small chunks); an upload's "data" argument is logged the same way.
class FakeFilesAPI : public virtual StubFilesAPI, public FakeAPIBase
{
public:
    ~FakeFilesAPI() override;

    void answerBytes(const QString &operation, const QByteArray &bytes);

    QCoro::Task<UploadIntent> createUpload(QString operationId, QString fileName, QString mediaType, qint64 byteSize,
                                           QString sha256, CancelToken cancel = {}) override;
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
    static QCoro::Task<SignedDownload> streamTo(QCoro::Task<QString> base64, QFileDevice *destination,
                                                qint64 byteLimit);
    static QCoro::Task<QByteArray> fromBase64(QCoro::Task<QString> base64);
};

} // namespace kov::test
