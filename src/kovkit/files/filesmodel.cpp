#include "files/filesmodel.h"

#include "files/filetypes.h"
#include "networking/api/filesapi.h"
#include "networking/outcome.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace kov {

namespace {

void dropDeleted(QList<File> &files)
{
    files.removeIf([](const File &file) { return file.status == FileStatus::deleted; });
}

} // namespace

FilesModel::FilesModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (m_account.cache) {
        m_files = m_account.cache->files();
        dropDeleted(m_files);
        m_usage = m_account.cache->storageUsage();
    }
}

FilesModel::~FilesModel() = default;

QString FilesModel::usageText() const
{
    if (!m_usage)
        return QString();
    return QCoreApplication::translate("FilesModel", "%1 of %2 used")
        .arg(ByteFormat::text(m_usage->bytesUsed), ByteFormat::text(m_usage->bytesLimit));
}

// ----------------------------------------------------------------------------------------------------
// Live changes

void FilesModel::apply(const File &file)
{
    QList<File> files = m_files;
    const auto sameId = [&file](const File &listed) { return listed.id == file.id; };
    bool arrived = false;
    if (file.status == FileStatus::deleted) {
        files.removeIf(sameId);
    } else if (const auto found = std::find_if(files.begin(), files.end(), sameId); found != files.end()) {
        *found = file;
    } else {
        files.prepend(file);
        arrived = true;
    }
    setFiles(std::move(files));
    // A deleted file leaves the cache at once too: a restart before the next write must not bring it back.
    saveCache();
    if (arrived)
        Q_EMIT fileArrived(file);
}

// ----------------------------------------------------------------------------------------------------
// Service operations

void FilesModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> FilesModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> FilesModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const Outcome<FileList> page =
        co_await m_account.session->attempt(m_services.api->listFiles(std::nullopt, cancel), cancel);
    if (page.isCancelled())
        co_return;
    if (!page) {
        const APIError *error = page.apiError();
        if (error && error->isNetwork() && !error->isInsecureTransport())
            setIsShowingCache(!m_files.isEmpty());
        handle(*page.failure());
        setIsLoading(false);
        co_return;
    }
    QList<File> files = page->files;
    dropDeleted(files);
    setFiles(std::move(files));
    setNextCursor(page->nextCursor);
    if (page->usage)
        setUsage(page->usage);
    setIsShowingCache(false);
    setErrorMessage(QString());
    saveCache();
    setIsLoading(false);
}

void FilesModel::loadMore()
{
    m_tasks.spawn(awaitLoadMore());
}

QCoro::Task<> FilesModel::awaitLoadMore()
{
    if (!m_nextCursor || m_isLoadingMore)
        return []() -> QCoro::Task<> { co_return; }();
    return doLoadMore(*m_nextCursor, m_tasks.token());
}

QCoro::Task<> FilesModel::doLoadMore(QString cursor, CancelToken cancel)
{
    setIsLoadingMore(true);
    const Outcome<FileList> page =
        co_await m_account.session->attempt(m_services.api->listFiles(cursor, cancel), cancel);
    if (page.isCancelled())
        co_return;
    if (!page) {
        handle(*page.failure());
        setIsLoadingMore(false);
        co_return;
    }
    QSet<QString> listed;
    for (const File &file : std::as_const(m_files))
        listed.insert(file.id);
    QList<File> files = m_files;
    // A file already listed keeps its place and state; duplicates inside the one page are each appended.
    for (const File &file : page->files)
        if (!listed.contains(file.id) && file.status != FileStatus::deleted)
            files.append(file);
    setFiles(std::move(files));
    setNextCursor(page->nextCursor);
    if (page->usage)
        setUsage(page->usage);
    saveCache();
    setIsLoadingMore(false);
}

void FilesModel::remove(File file)
{
    m_tasks.spawn(awaitRemove(std::move(file)));
}

QCoro::Task<bool> FilesModel::awaitRemove(File file)
{
    return doRemove(std::move(file), m_tasks.token());
}

QCoro::Task<bool> FilesModel::doRemove(File file, CancelToken cancel)
{
    const Outcome<void> deleted =
        co_await m_account.session->attempt(m_services.api->deleteFile(file.id, cancel), cancel);
    if (deleted.isCancelled())
        co_return false;
    const APIError *error = deleted.apiError();
    // The service no longer knows the file: what was asked is done.
    const bool gone = deleted || (error && error->code() == APIErrorCode::notFound);
    if (!gone) {
        handle(*deleted.failure());
        co_return false;
    }
    QList<File> files = m_files;
    files.removeIf([&file](const File &listed) { return listed.id == file.id; });
    setFiles(std::move(files));
    if (m_usage)
        setUsage(StorageUsage{std::max<qint64>(0, m_usage->bytesUsed - file.byteSize), m_usage->bytesLimit});
    setErrorMessage(QString());
    saveCache();
    co_return true;
}

void FilesModel::handle(const Failure &failure)
{
    // The session's watch reports an expired session; nothing shows it here.
    if (failure.api && failure.api->isUnauthorized())
        return;
    setErrorMessage(failureSentence(failure));
}

void FilesModel::stop()
{
    m_tasks.cancelAll();
    // The cancelled operations end without touching the model.
    setIsLoading(false);
    setIsLoadingMore(false);
}

void FilesModel::saveCache() const
{
    if (!m_account.cache)
        return;
    m_account.cache->saveFiles(m_files);
    if (m_usage)
        m_account.cache->saveStorageUsage(*m_usage);
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only on a change.

void FilesModel::setFiles(QList<File> files)
{
    if (files == m_files)
        return;
    m_files = std::move(files);
    Q_EMIT filesChanged();
}

void FilesModel::setUsage(std::optional<StorageUsage> usage)
{
    if (usage == m_usage)
        return;
    m_usage = usage;
    Q_EMIT usageChanged();
}

void FilesModel::setNextCursor(std::optional<QString> cursor)
{
    if (cursor == m_nextCursor)
        return;
    m_nextCursor = std::move(cursor);
    Q_EMIT nextCursorChanged();
}

void FilesModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void FilesModel::setIsLoadingMore(bool loading)
{
    if (loading == m_isLoadingMore)
        return;
    m_isLoadingMore = loading;
    Q_EMIT isLoadingMoreChanged();
}

void FilesModel::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void FilesModel::setIsShowingCache(bool showing)
{
    if (showing == m_isShowingCache)
        return;
    m_isShowingCache = showing;
    Q_EMIT isShowingCacheChanged();
}

} // namespace kov

#include "moc_filesmodel.cpp"
