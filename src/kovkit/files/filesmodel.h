#pragma once

// The account's files: shown at once from the account cache, then kept current by live file events, each of
// which is written back to the cache so that the next start shows it too.

#include "account/sessionwatch.h"
#include "core/taskscope.h"
#include "records/files.h"
#include "storage/accountcache.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace kov {

class FilesAPI;

class FilesModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        std::optional<AccountCache> cache; // none: nothing is read or written
        // The account session's watch, through which every service call goes; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    // Starts with the cached list, without deleted files.
    explicit FilesModel(Services services, QObject *parent = nullptr);
    ~FilesModel() override;

    // In the service's order, files that arrived live first.
    QList<File> files() const { return m_files; }

    // One live file event: a deleted file leaves the list; a known one is replaced where it stands, a new
    // one goes first, and the list is cached. The removal of a deleted file is not cached by itself: the
    // next write of the list carries it.
    void apply(const File &file);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void filesChanged();

private:
    void saveCache() const;

    Services m_services;
    QList<File> m_files;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
