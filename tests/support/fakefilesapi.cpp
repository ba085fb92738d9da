#include "fakefilesapi.h"

#include <QFileDevice>

namespace kov::test {

FakeFilesAPI::~FakeFilesAPI() = default;

void FakeFilesAPI::answerBytes(const QString &operation, const QByteArray &bytes)
{
    answer(operation, QString::fromLatin1(bytes.toBase64()));
}

QCoro::Task<UploadIntent> FakeFilesAPI::createUpload(QString operationId, QString fileName, QString mediaType,
                                                     qint64 byteSize, QString sha256, CancelToken cancel)
{
    return reply<UploadIntent>(QStringLiteral("createUpload"),
                               {{QStringLiteral("operationId"), operationId},
                                {QStringLiteral("fileName"), fileName},
                                {QStringLiteral("mediaType"), mediaType},
                                {QStringLiteral("byteSize"), byteSize},
                                {QStringLiteral("sha256"), sha256}},
                               cancel);
}

QCoro::Task<> FakeFilesAPI::uploadContent(QString uploadId, QString mediaType, QByteArray data, CancelToken cancel)
{
    return replyNothing(QStringLiteral("uploadContent"),
                        {{QStringLiteral("uploadId"), uploadId},
                         {QStringLiteral("mediaType"), mediaType},
                         {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}},
                        cancel);
}

QCoro::Task<File> FakeFilesAPI::finalizeUpload(QString uploadId, CancelToken cancel)
{
    return reply<File>(QStringLiteral("finalizeUpload"), {{QStringLiteral("uploadId"), uploadId}}, cancel);
}

QCoro::Task<FileList> FakeFilesAPI::listFiles(std::optional<QString> cursor, CancelToken cancel)
{
    return reply<FileList>(QStringLiteral("listFiles"),
                           {{QStringLiteral("cursor"), cursor ? QJsonValue(*cursor) : QJsonValue()}}, cancel);
}

QCoro::Task<File> FakeFilesAPI::file(QString id, CancelToken cancel)
{
    return reply<File>(QStringLiteral("file"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<DownloadLink> FakeFilesAPI::downloadLink(QString fileId, CancelToken cancel)
{
    return reply<DownloadLink>(QStringLiteral("downloadLink"), {{QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<QByteArray> FakeFilesAPI::fetchSigned(QString url, CancelToken cancel)
{
    return fromBase64(reply<QString>(QStringLiteral("fetchSigned"), {{QStringLiteral("url"), url}}, cancel));
}

QCoro::Task<SignedDownload> FakeFilesAPI::streamSigned(QString url, QFileDevice *destination, qint64 byteLimit,
                                                       CancelToken cancel)
{
    return streamTo(reply<QString>(QStringLiteral("streamSigned"),
                                   {{QStringLiteral("url"), url}, {QStringLiteral("byteLimit"), byteLimit}}, cancel),
                    destination, byteLimit);
}

QCoro::Task<FilePreview> FakeFilesAPI::preview(QString fileId, CancelToken cancel)
{
    return reply<FilePreview>(QStringLiteral("preview"), {{QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<> FakeFilesAPI::deleteFile(QString id, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteFile"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<QList<File>> FakeFilesAPI::kovFiles(QString kovId, CancelToken cancel)
{
    return reply<QList<File>>(QStringLiteral("kovFiles"), {{QStringLiteral("kovId"), kovId}}, cancel);
}

QCoro::Task<> FakeFilesAPI::grantFile(QString kovId, QString fileId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("grantFile"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<> FakeFilesAPI::revokeFile(QString kovId, QString fileId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("revokeFile"),
                        {{QStringLiteral("kovId"), kovId}, {QStringLiteral("fileId"), fileId}}, cancel);
}

QCoro::Task<SignedDownload> FakeFilesAPI::streamTo(QCoro::Task<QString> base64, QFileDevice *destination,
                                                   qint64 byteLimit)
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

QCoro::Task<QByteArray> FakeFilesAPI::fromBase64(QCoro::Task<QString> base64)
{
    const QString text = co_await std::move(base64);
    co_return QByteArray::fromBase64(text.toLatin1());
}

} // namespace kov::test
