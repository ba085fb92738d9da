#pragma once

// The account's files and storage use, for the file list: shown at once from the account cache, loaded page
// by page from the service, kept current by live file events, and written back to the cache after every
// change so that the next start shows it too.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/files.h"
#include "records/transfer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class FilesAPI;
struct Failure;

class FilesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY nextCursorChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool isShowingCache READ isShowingCache NOTIFY isShowingCacheChanged FINAL)
    Q_PROPERTY(QString usageText READ usageText NOTIFY usageChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
    };

    // Starts with the cached list, without deleted files, and the cached usage.
    FilesModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~FilesModel() override;

    // In the service's order, files that arrived live first; never a deleted file.
    QList<File> files() const { return m_files; }
    std::optional<StorageUsage> usage() const { return m_usage; }
    std::optional<QString> nextCursor() const { return m_nextCursor; }
    bool hasMore() const { return m_nextCursor.has_value(); }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    // The list shown is the saved one: the last first-page load could not reach the service.
    bool isShowingCache() const { return m_isShowingCache; }
    // "<used> of <limit> used"; empty while the usage is unknown.
    QString usageText() const;

    // Replaces the list with the first page.
    void load();
    QCoro::Task<> awaitLoad();
    // Appends the files of the next page not listed yet; nothing without a next page or while one loads.
    void loadMore();
    QCoro::Task<> awaitLoadMore();
    // Deletes the file on the service; true when it is gone there (a file the service no longer knows
    // counts), which takes it out of the list, the usage and the cache.
    void remove(File file);
    QCoro::Task<bool> awaitRemove(File file);

    // One live file event: a deleted file leaves the list; a known one is replaced where it stands, a new
    // one goes first (and fileArrived() says so). The list is cached either way.
    void apply(const File &file);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void filesChanged();
    // A live event brought a file the list did not hold (an upload, a file a Kov made); the usage does not
    // count it until the next load.
    void fileArrived(const kov::File &file);
    void usageChanged();
    void nextCursorChanged();
    void isLoadingChanged();
    void isLoadingMoreChanged();
    void errorMessageChanged();
    void isShowingCacheChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doLoadMore(QString cursor, CancelToken cancel);
    QCoro::Task<bool> doRemove(File file, CancelToken cancel);
    void handle(const Failure &failure);
    void saveCache() const;

    void setFiles(QList<File> files);
    void setUsage(std::optional<StorageUsage> usage);
    void setNextCursor(std::optional<QString> cursor);
    void setIsLoading(bool loading);
    void setIsLoadingMore(bool loading);
    void setErrorMessage(const QString &message);
    void setIsShowingCache(bool showing);

    AccountContext m_account;
    Services m_services;
    QList<File> m_files;
    std::optional<StorageUsage> m_usage;
    std::optional<QString> m_nextCursor;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    QString m_errorMessage;
    bool m_isShowingCache = false;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
