#include "storage/accountcache.h"
#include "core/logging.h"

#include "core/coding.h"
#include "storage/cachestore.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <any>
#include <variant>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

const QString metaAccount = u"_meta"_s;
const QString lastAccountKey = u"lastAccount"_s;
const QString kovsKey = u"kovs"_s;
const QString filesKey = u"files"_s;
const QString usageKey = u"files.usage"_s;
const QString readActivityKey = u"activity.read"_s;

QString messagesKey(const QString &conversationId)
{
    return u"messages."_s + conversationId;
}
QString runsKey(const QString &conversationId)
{
    return u"runs."_s + conversationId;
}
QString pendingKey(const QString &conversationId)
{
    return u"pending."_s + conversationId;
}
QString draftKey(const QString &conversationId)
{
    return u"draft."_s + conversationId;
}

} // namespace

// The values handed to the writer and not yet in the store, readable meanwhile; shared with the writer's thread.
struct InFlight
{
    struct Value
    {
        quint64 serial = 0;
        std::any value; // empty: a removal
    };
    QMutex lock;
    QHash<QString, Value> values;
    quint64 lastSerial = 0;
};

struct AccountCache::State
{
    QString accountId;
    std::shared_ptr<CacheStore> store;
    quint64 removals = 0; // the store's removals of the account when the handle was made
    bool closed = false;
    QHash<QString, QString> pendingDrafts;
    // Drafts the store refused: still read back in this run, written again with the next change.
    QHash<QString, QString> unsavedDrafts;
    QObject flushContext; // ends a scheduled flush together with the state
    std::shared_ptr<InFlight> inFlight = std::make_shared<InFlight>();
    // One thread takes the large values in the order given: a transcript's encoding and synced write take
    // long enough at megabytes to stall the window.
    QThreadPool writer;

    State() { writer.setMaxThreadCount(1); }
    ~State()
    {
        flush();
        writer.waitForDone();
    }

    // Nothing is written once closed, or once the account's values were removed after the handle was made.
    bool writable() const { return !closed && store->removals(accountId) == removals; }

    // A value handed to the writer and not yet stored, else the stored bytes.
    template <class T>
    std::variant<std::optional<T>, QByteArray> find(const QString &key) const
    {
        {
            const QMutexLocker locker(&inFlight->lock);
            if (const auto it = inFlight->values.constFind(key); it != inFlight->values.cend()) {
                if (!it->value.has_value())
                    return std::optional<T>();
                if (const T *value = std::any_cast<T>(&it->value))
                    return std::optional<T>(*value);
            }
        }
        if (auto bytes = store->read(accountId, key))
            return *std::move(bytes);
        return std::optional<T>();
    }

    template <class T>
    static std::optional<T> decoded(const QByteArray &bytes)
    {
        try {
            return Coding::decodeBytes<T>(bytes);
        } catch (const DecodingError &) {
            return std::nullopt; // left on disk: the next save replaces it
        }
    }

    template <class T>
    std::optional<T> load(const QString &key) const
    {
        auto found = find<T>(key);
        if (auto *bytes = std::get_if<QByteArray>(&found))
            return decoded<T>(*bytes);
        return std::get<std::optional<T>>(std::move(found));
    }

    template <class T>
    void save(const QString &key, const T &value)
    {
        if (writable())
            store->write(accountId, key, Coding::encodeBytes(value));
    }

    void remove(const QString &key)
    {
        if (writable())
            store->remove(accountId, key);
    }

    // The same on the writer's thread; reads see the value at once. The writer checks the removals right
    // before it writes, under the store's guard, so a sign-out's removal is never overtaken.
    template <class T>
    void saveLater(const QString &key, const T &value)
    {
        if (writable())
            handOver(key, value, [value] { return Coding::encodeBytes(value); });
    }

    void removeLater(const QString &key)
    {
        if (writable())
            handOver(key, std::any(), {});
    }

    // `encode` empty: a removal.
    void handOver(const QString &key, std::any value, std::function<QByteArray()> encode)
    {
        quint64 serial = 0;
        {
            const QMutexLocker locker(&inFlight->lock);
            serial = ++inFlight->lastSerial;
            inFlight->values.insert(key, {serial, std::move(value)});
        }
        writer.start([inFlight = inFlight, store = store, accountId = accountId, removals = removals, key, serial,
                      encode = std::move(encode)] {
            if (encode)
                store->writeUnlessRemoved(accountId, key, encode(), removals);
            else
                store->removeUnlessRemoved(accountId, key, removals);
            const QMutexLocker locker(&inFlight->lock);
            if (const auto it = inFlight->values.constFind(key); it != inFlight->values.cend() && it->serial == serial)
                inFlight->values.erase(it);
        });
    }

    void flush()
    {
        const auto drafts = std::exchange(pendingDrafts, {});
        if (!writable())
            return;
        for (auto it = drafts.cbegin(); it != drafts.cend(); ++it) {
            unsavedDrafts.remove(it.key());
            if (it.value().isEmpty()) {
                store->remove(accountId, draftKey(it.key()));
            } else if (!store->write(accountId, draftKey(it.key()), it.value().toUtf8(),
                                     CacheStore::Durability::unsynced)) {
                unsavedDrafts.insert(it.key(), it.value());
                qCWarning(logStorage, "A draft could not be saved in the cache; it is kept for this run only.");
            }
        }
    }
};

AccountCache::AccountCache(QString accountId, std::shared_ptr<CacheStore> store)
    : d(std::make_shared<State>())
{
    d->accountId = std::move(accountId);
    d->store = std::move(store);
    d->removals = d->store->removals(d->accountId);
}

QString AccountCache::accountId() const
{
    return d->accountId;
}

QList<Kov> AccountCache::kovs() const
{
    return d->load<QList<Kov>>(kovsKey).value_or(QList<Kov>{});
}

void AccountCache::saveKovs(const QList<Kov> &kovs) const
{
    d->save(kovsKey, kovs);
}

QList<Message> AccountCache::messages(const QString &conversationId) const
{
    return d->load<QList<Message>>(messagesKey(conversationId)).value_or(QList<Message>{});
}

QFuture<QList<Message>> AccountCache::messagesAside(const QString &conversationId) const
{
    auto found = d->find<QList<Message>>(messagesKey(conversationId));
    if (auto *bytes = std::get_if<QByteArray>(&found)) {
        if (bytes->size() >= decodedAsideBytes) {
            return QtConcurrent::run([bytes = std::move(*bytes)] {
                return State::decoded<QList<Message>>(bytes).value_or(QList<Message>{});
            });
        }
        return QtFuture::makeReadyFuture(State::decoded<QList<Message>>(*bytes).value_or(QList<Message>{}));
    }
    return QtFuture::makeReadyFuture(std::get<std::optional<QList<Message>>>(found).value_or(QList<Message>{}));
}

void AccountCache::saveMessages(const QList<Message> &messages, const QString &conversationId) const
{
    d->saveLater(messagesKey(conversationId), messages.size() > messageLimit ? messages.last(messageLimit) : messages);
}

QList<Run> AccountCache::runs(const QString &conversationId) const
{
    return d->load<QList<Run>>(runsKey(conversationId)).value_or(QList<Run>{});
}

void AccountCache::saveRuns(const QList<Run> &runs, const QString &conversationId) const
{
    d->saveLater(runsKey(conversationId), runs);
}

std::optional<PendingOperation> AccountCache::pendingOperation(const QString &conversationId) const
{
    return d->load<PendingOperation>(pendingKey(conversationId));
}

void AccountCache::setPendingOperation(const std::optional<PendingOperation> &operation,
                                       const QString &conversationId) const
{
    if (operation)
        d->save(pendingKey(conversationId), *operation);
    else
        d->remove(pendingKey(conversationId));
}

QString AccountCache::draft(const QString &conversationId) const
{
    if (const auto it = d->pendingDrafts.constFind(conversationId); it != d->pendingDrafts.cend())
        return *it;
    if (const auto it = d->unsavedDrafts.constFind(conversationId); it != d->unsavedDrafts.cend())
        return *it;
    const auto bytes = d->store->read(d->accountId, draftKey(conversationId));
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

void AccountCache::setDraft(const QString &text, const QString &conversationId) const
{
    if (d->closed)
        return;
    const bool scheduled = !d->pendingDrafts.isEmpty();
    d->pendingDrafts.insert(conversationId, text);
    if (!scheduled) {
        std::weak_ptr<State> weak = d;
        QTimer::singleShot(0, &d->flushContext, [weak] {
            if (const auto state = weak.lock())
                state->flush();
        });
    }
}

void AccountCache::setDraftNow(const QString &text, const QString &conversationId) const
{
    d->pendingDrafts.remove(conversationId);
    if (!d->writable())
        return;
    if (text.isEmpty())
        d->store->remove(d->accountId, draftKey(conversationId));
    else
        d->store->write(d->accountId, draftKey(conversationId), text.toUtf8());
}

QList<File> AccountCache::files() const
{
    return d->load<QList<File>>(filesKey).value_or(QList<File>{});
}

void AccountCache::saveFiles(const QList<File> &files) const
{
    d->save(filesKey, files);
}

std::optional<StorageUsage> AccountCache::storageUsage() const
{
    return d->load<StorageUsage>(usageKey);
}

void AccountCache::saveStorageUsage(const StorageUsage &usage) const
{
    d->save(usageKey, usage);
}

QStringList AccountCache::readActivityIds() const
{
    return d->load<QList<QString>>(readActivityKey).value_or(QList<QString>{});
}

void AccountCache::saveReadActivityIds(const QStringList &idsOldestFirst) const
{
    // An id marked again counts from its latest mark.
    QStringList ids;
    QSet<QString> seen;
    for (auto it = idsOldestFirst.crbegin(); it != idsOldestFirst.crend() && ids.size() < readActivityLimit; ++it)
        if (!seen.contains(*it)) {
            seen.insert(*it);
            ids.append(*it);
        }
    std::reverse(ids.begin(), ids.end());
    d->save(readActivityKey, ids);
}

void AccountCache::removeConversation(const QString &conversationId) const
{
    d->pendingDrafts.remove(conversationId);
    d->unsavedDrafts.remove(conversationId);
    d->removeLater(messagesKey(conversationId));
    d->removeLater(runsKey(conversationId));
    d->remove(pendingKey(conversationId));
    d->remove(draftKey(conversationId));
}

void AccountCache::flushDrafts() const
{
    d->flush();
}

void AccountCache::waitForWrites() const
{
    d->writer.waitForDone();
}

void AccountCache::close() const
{
    d->flush();
    d->closed = true;
    // What was accepted reaches the store before a sign-out goes on to remove the account's values.
    d->writer.waitForDone();
}

bool AccountCache::isClosed() const
{
    return d->closed;
}

std::optional<QString> CacheMeta::lastAccountId(CacheStore &store)
{
    const auto bytes = store.read(metaAccount, lastAccountKey);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

void CacheMeta::setLastAccountId(const QString &accountId, CacheStore &store)
{
    store.write(metaAccount, lastAccountKey, accountId.toUtf8());
}

} // namespace kov
