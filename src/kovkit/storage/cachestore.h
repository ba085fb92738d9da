#pragma once

// Byte values addressed by an account name and a key, kept across runs. A value that cannot be read is
// absent; a write that fails leaves the earlier value in place and says so. An empty account name or key
// names nothing: reads find nothing, writes and removals do nothing (it would name the cache's root).

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace kov {

class CacheStore
{
public:
    // A synced write reaches the disk before it returns; an unsynced one is still atomic (a reader sees the
    // old or the new value) but may be lost in a power cut. Drafts are written unsynced: they change on
    // every keystroke.
    enum class Durability { synced, unsynced };

    virtual ~CacheStore() = default;

    virtual std::optional<QByteArray> read(const QString &account, const QString &key) = 0;
    // False when the value could not be stored.
    virtual bool write(const QString &account, const QString &key, const QByteArray &data,
                       Durability durability = Durability::synced) = 0;
    // The account's folder stays, even when it becomes empty.
    virtual void remove(const QString &account, const QString &key) = 0;
    virtual void removeAll(const QString &account) = 0;
    // Every account and the cache-wide values; the next write starts afresh.
    virtual void removeEverything() = 0;
    virtual bool isEmpty() = 0;

    // How many times the account's values were removed (with the account, or with everything). A handle that
    // saw one count writes nothing once it has moved on: what an ended account still finishes never brings
    // back what a sign-out removed.
    quint64 removals(const QString &account) const;

    // write() and remove(), unless the account's values were removed since its count of removals was
    // `removalsSeen` (then nothing, and false). A removal waits for such a write under way, so a value written
    // from another thread never outlives the removal that should have ended it.
    virtual bool writeUnlessRemoved(const QString &account, const QString &key, const QByteArray &data,
                                    quint64 removalsSeen);
    bool removeUnlessRemoved(const QString &account, const QString &key, quint64 removalsSeen);

protected:
    static bool isUsableName(const QString &name) { return !name.isEmpty(); }
    // Called before the values go.
    void noteRemoved(const QString &account);
    void noteRemovedEverything();

private:
    QMutex m_guardedLock; // held by a guarded write or removal, and by a count of removals going up
    mutable QMutex m_removalsLock;
    quint64 m_everythingRemovals = 0;
    QHash<QString, quint64> m_accountRemovals;
};

// One folder per account under the root and one file per key, both named by the lower-case hexadecimal of
// the name's UTF-8 bytes. Folders are private to the user (0700), files too (0600); values are replaced
// atomically.
class FileCacheStore : public CacheStore
{
public:
    explicit FileCacheStore(QString directory);

    // kovs/cache under the user's data folder ($XDG_DATA_HOME, else ~/.local/share): it holds unsent
    // messages and drafts, which a cache cleaner must not throw away. Without a home folder, under the
    // user's private runtime folder ($XDG_RUNTIME_DIR, when it is the user's own and closed to others);
    // nothing when there is neither, never a folder others share. Creates nothing. `environment` maps the
    // variables that are set to their values.
    static std::optional<QString> defaultDirectory();
    static std::optional<QString> defaultDirectory(const QHash<QString, QString> &environment);

    // The file-name form of an account name or key: its UTF-8 bytes as lower-case hexadecimal; a name whose
    // hexadecimal form, with the suffix of the temporary file a write goes through, would pass the file-name
    // limit of 255 bytes becomes "h-" and the SHA-256 of its UTF-8 bytes in hexadecimal (the dash keeps it
    // apart from every plain hexadecimal name). The empty name has no file name (an empty text).
    static QString fileName(const QString &name);
    // The longest plain file name: what a temporary file's ".XXXXXX" suffix leaves of 255 bytes.
    static constexpr qsizetype maxPlainNameBytes = 255 - 7;

    QString directory() const { return m_directory; }

    std::optional<QByteArray> read(const QString &account, const QString &key) override;
    bool write(const QString &account, const QString &key, const QByteArray &data,
               Durability durability = Durability::synced) override;
    void remove(const QString &account, const QString &key) override;
    void removeAll(const QString &account) override;
    void removeEverything() override;
    bool isEmpty() override;

private:
    QString accountFolder(const QString &account) const;
    bool makePrivateFolder(const QString &path) const;

    QString m_directory;
};

// The same in memory, safe to call from any thread.
class InMemoryCacheStore : public CacheStore
{
public:
    std::optional<QByteArray> read(const QString &account, const QString &key) override;
    bool write(const QString &account, const QString &key, const QByteArray &data,
               Durability durability = Durability::synced) override;
    void remove(const QString &account, const QString &key) override;
    void removeAll(const QString &account) override;
    void removeEverything() override;
    bool isEmpty() override;

    // The accounts that hold at least one key, in ascending order.
    QStringList accountsWithData();

private:
    QMutex m_lock;
    QHash<QString, QHash<QString, QByteArray>> m_storage;
};

} // namespace kov
