#pragma once

#include "fakeapi.h"
#include "networking/api/filesapi.h"

#include <QFileDevice>

namespace kov::test {

// Bytes travel through the script and the call log as base64 text: the coder has no form for raw bytes.
// Script a download with answerBytes("fetchSigned", bytes) (or "streamSigned", whose bytes go to the file
// through the real writer, in small chunks); an upload's "data" argument is logged the same way.
class FakeFilesAPI : public virtual FilesAPI, public FakeAPIBase
{
public:
    void answerBytes(const QString &operation, const QByteArray &bytes)
    {
        answer(operation, QString::fromLatin1(bytes.toBase64()));
    }

    QCoro::Task<UploadIntent> createUpload(QString operationId, QString fileName, QString mediaType, qint64 byteSize,
                                           QString sha256, CancelToken cancel = {}) override
    {
        return reply<UploadIntent>(QStringLiteral("createUpload"),
                                   {{QStringLiteral("operationId"), operationId},
                                    {QStringLiteral("fileName"), fileName},
                                    {QStringLiteral("mediaType"), mediaType},
                                    {QStringLiteral("byteSize"), byteSize},
                                    {QStringLiteral("sha256"), sha256}},
                                   cancel);
    }
    QCoro::Task<> uploadContent(QString uploadId, QString mediaType, QByteArray data, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("uploadContent"),
                            {{QStringLiteral("uploadId"), uploadId},
                             {QStringLiteral("mediaType"), mediaType},
                             {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}},
                            cancel);
    }
    QCoro::Task<File> finalizeUpload(QString uploadId, CancelToken cancel = {}) override
    {
        return reply<File>(QStringLiteral("finalizeUpload"), {{QStringLiteral("uploadId"), uploadId}}, cancel);
    }
    QCoro::Task<FileList> listFiles(std::optional<QString> cursor, CancelToken cancel = {}) override
    {
        return reply<FileList>(QStringLiteral("listFiles"),
                               {{QStringLiteral("cursor"), cursor ? QJsonValue(*cursor) : QJsonValue()}}, cancel);
    }
    QCoro::Task<File> file(QString id, CancelToken cancel = {}) override
    {
        return reply<File>(QStringLiteral("file"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<DownloadLink> downloadLink(QString fileId, CancelToken cancel = {}) override
    {
        return reply<DownloadLink>(QStringLiteral("downloadLink"), {{QStringLiteral("fileId"), fileId}}, cancel);
    }
    QCoro::Task<QByteArray> fetchSigned(QString url, CancelToken cancel = {}) override
    {
        return fromBase64(reply<QString>(QStringLiteral("fetchSigned"), {{QStringLiteral("url"), url}}, cancel));
    }
    QCoro::Task<SignedDownload> streamSigned(QString url, QFileDevice *destination, qint64 byteLimit,
                                             CancelToken cancel = {}) override
    {
        return streamTo(reply<QString>(QStringLiteral("streamSigned"),
                                       {{QStringLiteral("url"), url}, {QStringLiteral("byteLimit"), byteLimit}},
                                       cancel),
                        destination, byteLimit);
    }
    QCoro::Task<FilePreview> preview(QString fileId, CancelToken cancel = {}) override
    {
        return reply<FilePreview>(QStringLiteral("preview"), {{QStringLiteral("fileId"), fileId}}, cancel);
    }
    QCoro::Task<> deleteFile(QString id, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteFile"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<QList<File>> kovFiles(QString kovId, CancelToken cancel = {}) override
    {
        return reply<QList<File>>(QStringLiteral("kovFiles"), {{QStringLiteral("kovId"), kovId}}, cancel);
    }
    QCoro::Task<> grantFile(QString kovId, QString fileId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("grantFile"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("fileId"), fileId}}, cancel);
    }
    QCoro::Task<> revokeFile(QString kovId, QString fileId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("revokeFile"),
                            {{QStringLiteral("kovId"), kovId}, {QStringLiteral("fileId"), fileId}}, cancel);
    }

private:
    static QCoro::Task<SignedDownload> streamTo(QCoro::Task<QString> base64, QFileDevice *destination, qint64 byteLimit)
    {
        const QByteArray bytes = QByteArray::fromBase64((co_await std::move(base64)).toLatin1());
        DownloadWriter writer(destination, byteLimit);
        writer.restart();
        constexpr qsizetype chunk = 7;
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            if (!writer.take(QByteArrayView(bytes.constData() + at, std::min(chunk, bytes.size() - at))))
                break;
        co_return writer.result();
    }
    static QCoro::Task<QByteArray> fromBase64(QCoro::Task<QString> base64)
    {
        const QString text = co_await std::move(base64);
        co_return QByteArray::fromBase64(text.toLatin1());
    }
};

} // namespace kov::test
