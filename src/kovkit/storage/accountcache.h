#pragma once

// What the client keeps of one signed-in account so that it can show it without the service: its Kovs,
// the recent messages with their finished runs, the unconfirmed message and the composer draft of each
// conversation, its files with
// the storage usage, and the activity items already read here. Every absent or unreadable value reads as
// empty; nothing is reported.
//
// Copies share one state: the app makes one handle per sign-in and closes it when the account's models
// stop, after which no copy writes anything (a task of the ended session that finishes late must not
// bring back what sign-out removed).

#include "records/account.h"
#include "records/files.h"
#include "records/message.h"
#include "records/pendingoperation.h"
#include "records/run.h"
#include "records/transfer.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kov {

class CacheStore;

class AccountCache
{
public:
    static constexpr qsizetype messageLimit = 50;
    static constexpr qsizetype readActivityLimit = 500;

    AccountCache(QString accountId, std::shared_ptr<CacheStore> store);

    QString accountId() const;

    QList<Kov> kovs() const;
    void saveKovs(const QList<Kov> &kovs) const;

    QList<Message> messages(const QString &conversationId) const;
    // The same, read at once and decoded at once when small; a transcript of `decodedAsideBytes` or more is
    // decoded by a worker thread, as a long reply's takes longer than the window may wait. The future is
    // finished on return whenever it was decoded at once.
    QFuture<QList<Message>> messagesAside(const QString &conversationId) const;
    static constexpr qsizetype decodedAsideBytes = 256 * 1024;
    // Only the last 50 of the list are kept, in the caller's order. Encoded and written on a thread of the
    // handle's own, in the order given; the handle reads the value back at once.
    void saveMessages(const QList<Message> &messages, const QString &conversationId) const;

    // The finished runs of the cached messages: the tokens and the time each reply took, which the service's
    // messages do not carry.
    QList<Run> runs(const QString &conversationId) const;
    // Written as the messages are.
    void saveRuns(const QList<Run> &runs, const QString &conversationId) const;

    std::optional<PendingOperation> pendingOperation(const QString &conversationId) const;
    // Nothing removes the stored one.
    void setPendingOperation(const std::optional<PendingOperation> &operation, const QString &conversationId) const;

    // The composer text; the empty text when there is none. A draft set in this turn of the event loop reads
    // back at once.
    QString draft(const QString &conversationId) const;
    // The empty text removes the draft. Writes are coalesced: at most one per conversation and turn of the
    // event loop, and none of them waits for the disk.
    void setDraft(const QString &text, const QString &conversationId) const;
    // The same written before it returns, in place of a coalesced write still due: for the moment a draft
    // must not outlive what it was written with (a sent message's text once the service confirmed it).
    void setDraftNow(const QString &text, const QString &conversationId) const;

    QList<File> files() const;
    void saveFiles(const QList<File> &files) const;

    std::optional<StorageUsage> storageUsage() const;
    void saveStorageUsage(const StorageUsage &usage) const;

    // The ids marked read on this device, oldest mark first.
    QStringList readActivityIds() const;
    // The ids in the order they were marked read, oldest first; the 500 most recently marked are kept.
    void saveReadActivityIds(const QStringList &idsOldestFirst) const;

    // The messages, runs, unconfirmed message and draft of a deleted conversation.
    void removeConversation(const QString &conversationId) const;

    // Writes any coalesced draft now.
    void flushDrafts() const;
    // Waits until the messages and runs saved so far are in the store (or refused by it).
    void waitForWrites() const;
    // Flushes the drafts and waits for the messages and runs saved so far; from then on no copy of this handle
    // writes or removes anything. The last copy's end waits the same way.
    void close() const;
    bool isClosed() const;

private:
    struct State;
    std::shared_ptr<State> d;
};

// The one cache-wide value: the id of the last signed-in account.
namespace CacheMeta {

std::optional<QString> lastAccountId(CacheStore &store);
void setLastAccountId(const QString &accountId, CacheStore &store);

} // namespace CacheMeta

} // namespace kov
