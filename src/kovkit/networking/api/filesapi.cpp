#include "networking/api/filesapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<UploadIntent> FilesAPI::createUpload(QString, QString, QString, qint64, QString, CancelToken)
{
    return unimplementedOperation<UploadIntent>();
}

QCoro::Task<> FilesAPI::uploadContent(QString, QString, QByteArray, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<File> FilesAPI::finalizeUpload(QString, CancelToken)
{
    return unimplementedOperation<File>();
}

QCoro::Task<FileList> FilesAPI::listFiles(std::optional<QString>, CancelToken)
{
    return unimplementedOperation<FileList>();
}

QCoro::Task<File> FilesAPI::file(QString, CancelToken)
{
    return unimplementedOperation<File>();
}

QCoro::Task<DownloadLink> FilesAPI::downloadLink(QString, CancelToken)
{
    return unimplementedOperation<DownloadLink>();
}

QCoro::Task<QByteArray> FilesAPI::fetchSigned(QString, CancelToken)
{
    return unimplementedOperation<QByteArray>();
}

QCoro::Task<SignedDownload> FilesAPI::streamSigned(QString, QFileDevice *, qint64, CancelToken)
{
    return unimplementedOperation<SignedDownload>();
}

QCoro::Task<FilePreview> FilesAPI::preview(QString, CancelToken)
{
    return unimplementedOperation<FilePreview>();
}

QCoro::Task<> FilesAPI::deleteFile(QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<QList<File>> FilesAPI::kovFiles(QString, CancelToken)
{
    return unimplementedOperation<QList<File>>();
}

QCoro::Task<> FilesAPI::grantFile(QString, QString, CancelToken)
{
    return unimplementedOperation();
}

QCoro::Task<> FilesAPI::revokeFile(QString, QString, CancelToken)
{
    return unimplementedOperation();
}

} // namespace kov
