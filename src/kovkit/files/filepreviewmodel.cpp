#include "files/filepreviewmodel.h"

#include "files/filesafety.h"
#include "files/filetypes.h"
#include "networking/api/filesapi.h"
#include "networking/outcome.h"
#include "networking/signeddownload.h"
#include "records/transfer.h"
#include "storage/tempfilestore.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

bool isKnownType(const QString &mediaType)
{
    return mediaType == u"text/plain"_s || mediaType == u"text/markdown"_s || mediaType == u"text/csv"_s ||
           mediaType == u"application/json"_s || mediaType == u"application/pdf"_s;
}

} // namespace

QString FilePreviewModel::formulaWarningText()
{
    return tr("This CSV has cells that start with = + - or @. A spreadsheet program may run them as formulas. The "
              "preview shows them as text. Open the exported file with care.");
}

QString FilePreviewModel::truncatedText()
{
    return tr("The preview is cut short. The downloaded file has the full content.");
}

QString FilePreviewModel::couldNotSaveText()
{
    return tr("The file could not be saved on this device. Check free storage.");
}

QString FilePreviewModel::unverifiedText()
{
    return tr("This file has no checksum, so it could not be verified.");
}

FilePreviewModel::FilePreviewModel(AccountContext context, Services services, QString fileId, QString name,
                                   QString mediaType, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_fileId(std::move(fileId))
    , m_name(std::move(name))
    , m_mediaType(std::move(mediaType))
{}

FilePreviewModel::~FilePreviewModel() = default;

QString FilePreviewModel::displayName() const
{
    return FileSafety::displayName(m_name);
}

bool FilePreviewModel::canOpen() const
{
    return isKnownType(m_mediaType);
}

QString FilePreviewModel::localFileName(const QString &name, const QString &mediaType)
{
    const QString extension = FileTypes::suggestedExtension(mediaType);
    const QString safe = FileSafety::safeFileName(name, extension);
    if (!isKnownType(mediaType) || QFileInfo(safe).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return safe;
    // "notes.desktop" sent as plain text opens as text, never as what its own extension says.
    return FileSafety::safeFileName(safe + u'.' + extension, extension);
}

void FilePreviewModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> FilePreviewModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> FilePreviewModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const Outcome<FilePreview> preview =
        co_await m_account.session->attempt(m_services.api->preview(m_fileId, cancel), cancel);
    if (preview.isCancelled())
        co_return;
    if (!preview) {
        handle(*preview.failure());
        setIsLoading(false);
        co_return;
    }
    const QString text = FileSafety::sanitizePreview(preview->text);
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
    if (preview->truncated != m_truncated) {
        m_truncated = preview->truncated;
        Q_EMIT truncatedChanged();
    }
    const QString csv = u"text/csv"_s;
    // The check reads the text as sent: the cleaning could hide a sign behind a removed mark.
    const bool warning = preview->formulaWarning || ((preview->mediaType == csv || m_mediaType == csv) &&
                                                     FileSafety::csvHasFormulaLikeCells(preview->text));
    if (warning != m_formulaWarning) {
        m_formulaWarning = warning;
        Q_EMIT formulaWarningChanged();
    }
    setErrorMessage(QString());
    setIsLoading(false);
}

void FilePreviewModel::download()
{
    m_tasks.spawn(awaitDownload());
}

QCoro::Task<std::optional<QString>> FilePreviewModel::awaitDownload()
{
    if (!m_downloadedPath.isEmpty() && QFileInfo::exists(m_downloadedPath)) {
        const QString path = m_downloadedPath;
        return [](QString kept) -> QCoro::Task<std::optional<QString>> { co_return kept; }(path);
    }
    return doDownload(m_tasks.token());
}

QCoro::Task<std::optional<QString>> FilePreviewModel::doDownload(CancelToken cancel)
{
    setIsDownloading(true);
    const Outcome<File> record = co_await m_account.session->attempt(m_services.api->file(m_fileId, cancel), cancel);
    if (record.isCancelled())
        co_return std::nullopt;
    if (!record) {
        handle(*record.failure());
        setIsDownloading(false);
        co_return std::nullopt;
    }
    const File file = record.value();
    if (m_file != file) {
        m_file = file;
        Q_EMIT fileChanged();
    }
    if (m_name != file.originalName) {
        m_name = file.originalName;
        Q_EMIT nameChanged();
    }
    if (m_mediaType != file.mediaType) {
        m_mediaType = file.mediaType;
        Q_EMIT mediaTypeChanged();
    }

    const Outcome<DownloadLink> link =
        co_await m_account.session->attempt(m_services.api->downloadLink(m_fileId, cancel), cancel);
    if (link.isCancelled())
        co_return std::nullopt;
    if (!link) {
        handle(*link.failure());
        setIsDownloading(false);
        co_return std::nullopt;
    }
    // Streamed into its own folder as it arrives, hashed on the way; only a file that passes both checks
    // gets its name, anything else goes with its folder.
    std::unique_ptr<TempFileDraft> draft;
    try {
        draft = m_services.temp->begin(localFileName(file.originalName, file.mediaType));
    } catch (const TempFileError &) {
        setErrorMessage(couldNotSaveText());
        setIsDownloading(false);
        co_return std::nullopt;
    }
    const qint64 byteLimit = std::max<qint64>(file.byteSize, 0) + sizeMargin;
    const Outcome<SignedDownload> body = co_await m_account.session->attempt(
        m_services.api->streamSigned(link->url, &draft->file(), byteLimit, cancel), cancel);
    if (body.isCancelled())
        co_return std::nullopt;
    if (!body) {
        handle(*body.failure());
        setIsDownloading(false);
        co_return std::nullopt;
    }

    switch (body->stop) {
    case SignedDownload::Stop::none: break;
    case SignedDownload::Stop::tooLarge:
        setErrorMessage(tr("The downloaded file was larger than expected, so it was discarded. Try again."));
        setIsDownloading(false);
        co_return std::nullopt;
    case SignedDownload::Stop::writeFailed:
        setErrorMessage(couldNotSaveText());
        setIsDownloading(false);
        co_return std::nullopt;
    }
    const bool verified = !file.sha256.isEmpty();
    if (verified && body->sha256 != file.sha256.toLower()) {
        setErrorMessage(tr("The downloaded file did not match its checksum, so it was discarded. Try again."));
        setIsDownloading(false);
        co_return std::nullopt;
    }

    QString path;
    try {
        path = draft->commit();
    } catch (const TempFileError &) {
        setErrorMessage(couldNotSaveText());
        setIsDownloading(false);
        co_return std::nullopt;
    }
    m_downloadedPath = path;
    m_isVerified = verified;
    Q_EMIT downloadedChanged();
    setErrorMessage(QString());
    setIsDownloading(false);
    co_return path;
}

void FilePreviewModel::handle(const Failure &failure)
{
    if (failure.api && failure.api->isUnauthorized())
        return;
    if (failure.api && failure.api->code() == APIErrorCode::notFound) {
        setErrorMessage(tr("This file is no longer available. It may have been deleted."));
        return;
    }
    setErrorMessage(failureSentence(failure));
}

void FilePreviewModel::stop()
{
    m_tasks.cancelAll();
    // The cancelled operations end without touching the model.
    setIsLoading(false);
    setIsDownloading(false);
}

void FilePreviewModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void FilePreviewModel::setIsDownloading(bool downloading)
{
    if (downloading == m_isDownloading)
        return;
    m_isDownloading = downloading;
    Q_EMIT isDownloadingChanged();
}

void FilePreviewModel::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_filepreviewmodel.cpp"
