#include "networking/endpoints/filesendpoints.h"

#include "networking/requestbodies/filesbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

APIRequest noContent(QString method, QString path)
{
    APIRequest call;
    call.method = std::move(method);
    call.path = std::move(path);
    return call;
}

QString filePath(const QString &id)
{
    return u"/files/"_s + pathSegment(id);
}

QString kovFilePath(const QString &kovId, const QString &fileId)
{
    return u"/kovs/"_s + pathSegment(kovId) + u"/files/"_s + pathSegment(fileId);
}

} // namespace

QCoro::Task<UploadIntent> FilesEndpoints::createUpload(QString operationId, QString fileName, QString mediaType,
                                                       qint64 byteSize, QString sha256, CancelToken cancel)
{
    return m_pipeline->request<UploadIntent>(u"POST"_s, u"/uploads"_s, {},
                                             CreateUploadBody{std::move(operationId), std::move(fileName),
                                                              std::move(mediaType), byteSize, std::move(sha256)},
                                             true, true, std::move(cancel));
}

QCoro::Task<> FilesEndpoints::uploadContent(QString uploadId, QString mediaType, QByteArray data, CancelToken cancel)
{
    if (!isHeaderValue(mediaType))
        throw APIError::invalidResponse();
    APIRequest call = noContent(u"PUT"_s, u"/uploads/"_s + pathSegment(uploadId) + u"/content"_s);
    call.body = std::move(data);
    call.contentType = mediaType.toLatin1();
    co_await m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<File> FilesEndpoints::finalizeUpload(QString uploadId, CancelToken cancel)
{
    return m_pipeline->request<File>(u"POST"_s, u"/uploads/"_s + pathSegment(uploadId) + u"/finalize"_s, {}, NoBody{},
                                     true, true, std::move(cancel));
}

QCoro::Task<FileList> FilesEndpoints::listFiles(std::optional<QString> cursor, CancelToken cancel)
{
    QList<QueryItem> query;
    if (cursor)
        query.append({u"cursor"_s, *cursor});
    return m_pipeline->request<FileList>(u"GET"_s, u"/files"_s, std::move(query), NoBody{}, true, true,
                                         std::move(cancel));
}

QCoro::Task<File> FilesEndpoints::file(QString id, CancelToken cancel)
{
    return m_pipeline->request<File>(u"GET"_s, filePath(id), {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<DownloadLink> FilesEndpoints::downloadLink(QString fileId, CancelToken cancel)
{
    return m_pipeline->request<DownloadLink>(u"GET"_s, filePath(fileId) + u"/download"_s, {}, NoBody{}, true, true,
                                             std::move(cancel));
}

QCoro::Task<QByteArray> FilesEndpoints::fetchSigned(QString url, CancelToken cancel)
{
    return m_pipeline->fetchSigned(std::move(url), std::move(cancel));
}

QCoro::Task<SignedDownload> FilesEndpoints::streamSigned(QString url, QFileDevice *destination, qint64 byteLimit,
                                                         CancelToken cancel)
{
    return m_pipeline->streamSigned(std::move(url), destination, byteLimit, std::move(cancel));
}

QCoro::Task<FilePreview> FilesEndpoints::preview(QString fileId, CancelToken cancel)
{
    return m_pipeline->request<FilePreview>(u"GET"_s, filePath(fileId) + u"/preview"_s, {}, NoBody{}, true, true,
                                            std::move(cancel));
}

QCoro::Task<> FilesEndpoints::deleteFile(QString id, CancelToken cancel)
{
    return m_pipeline->requestNoContent(noContent(u"DELETE"_s, filePath(id)), std::move(cancel));
}

QCoro::Task<QList<File>> FilesEndpoints::kovFiles(QString kovId, CancelToken cancel)
{
    const KovFilesResponse answer = co_await m_pipeline->request<KovFilesResponse>(
        u"GET"_s, u"/kovs/"_s + pathSegment(kovId) + u"/files"_s, {}, NoBody{}, true, true, std::move(cancel));
    co_return answer.files;
}

QCoro::Task<> FilesEndpoints::grantFile(QString kovId, QString fileId, CancelToken cancel)
{
    return m_pipeline->requestNoContent(noContent(u"PUT"_s, kovFilePath(kovId, fileId)), std::move(cancel));
}

QCoro::Task<> FilesEndpoints::revokeFile(QString kovId, QString fileId, CancelToken cancel)
{
    return m_pipeline->requestNoContent(noContent(u"DELETE"_s, kovFilePath(kovId, fileId)), std::move(cancel));
}

} // namespace kov
