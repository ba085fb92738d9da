#include "storage/cachestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kov {

quint64 CacheStore::removals(const QString &account) const
{
    const QMutexLocker locker(&m_removalsLock);
    return m_everythingRemovals + m_accountRemovals.value(account);
}

void CacheStore::noteRemoved(const QString &account)
{
    const QMutexLocker locker(&m_removalsLock);
    ++m_accountRemovals[account];
}

void CacheStore::noteRemovedEverything()
{
    const QMutexLocker locker(&m_removalsLock);
    ++m_everythingRemovals;
}

namespace {

constexpr qsizetype maxFileNameBytes = 255;
constexpr auto privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool writeSynced(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(privateFile);
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A temporary file beside the target, renamed over it: atomic like QSaveFile, without its fsync.
bool writeUnsynced(const QString &path, const QByteArray &data)
{
    QTemporaryFile file(path + u".XXXXXX"_s); // created 0600
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false); // its name is the target's now
    return true;
}

} // namespace

FileCacheStore::FileCacheStore(QString directory)
    : m_directory(std::move(directory))
{}

QString FileCacheStore::defaultDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + u"/kovs/cache"_s;
}

QString FileCacheStore::fileName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() * 2 <= maxFileNameBytes)
        return QString::fromLatin1(bytes.toHex());
    return u"h-"_s + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString FileCacheStore::accountFolder(const QString &account) const
{
    return m_directory + u'/' + fileName(account);
}

bool FileCacheStore::makePrivateFolder(const QString &path) const
{
    if (QFileInfo(path).isDir())
        return true; // made by an earlier write: nothing to check on every keystroke's draft
    // The root and the account folders are the user's alone; folders above the root are the system's.
    const bool madeRoot = QDir().mkpath(m_directory);
    QFile::setPermissions(m_directory, privateFolder);
    if (!madeRoot || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, privateFolder);
}

std::optional<QByteArray> FileCacheStore::read(const QString &account, const QString &key)
{
    QFile file(accountFolder(account) + u'/' + fileName(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void FileCacheStore::write(const QString &account, const QString &key, const QByteArray &data, Durability durability)
{
    const QString folder = accountFolder(account);
    makePrivateFolder(folder);
    const QString path = folder + u'/' + fileName(key);
    if (durability == Durability::synced)
        writeSynced(path, data);
    else
        writeUnsynced(path, data);
}

void FileCacheStore::remove(const QString &account, const QString &key)
{
    QFile::remove(accountFolder(account) + u'/' + fileName(key));
}

void FileCacheStore::removeAll(const QString &account)
{
    noteRemoved(account);
    QDir(accountFolder(account)).removeRecursively();
}

void FileCacheStore::removeEverything()
{
    noteRemovedEverything();
    QDir(m_directory).removeRecursively();
}

bool FileCacheStore::isEmpty()
{
    const QDir root(m_directory);
    if (!root.exists())
        return true;
    return root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

std::optional<QByteArray> InMemoryCacheStore::read(const QString &account, const QString &key)
{
    QMutexLocker locker(&m_lock);
    const auto accountIt = m_storage.constFind(account);
    if (accountIt == m_storage.cend())
        return std::nullopt;
    const auto it = accountIt->constFind(key);
    if (it == accountIt->cend())
        return std::nullopt;
    return *it;
}

void InMemoryCacheStore::write(const QString &account, const QString &key, const QByteArray &data, Durability)
{
    QMutexLocker locker(&m_lock);
    m_storage[account].insert(key, data);
}

void InMemoryCacheStore::remove(const QString &account, const QString &key)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_storage.find(account);
    if (it != m_storage.end())
        it->remove(key);
}

void InMemoryCacheStore::removeAll(const QString &account)
{
    noteRemoved(account);
    QMutexLocker locker(&m_lock);
    m_storage.remove(account);
}

void InMemoryCacheStore::removeEverything()
{
    noteRemovedEverything();
    QMutexLocker locker(&m_lock);
    m_storage.clear();
}

bool InMemoryCacheStore::isEmpty()
{
    QMutexLocker locker(&m_lock);
    for (const auto &keys : std::as_const(m_storage))
        if (!keys.isEmpty())
            return false;
    return true;
}

QStringList InMemoryCacheStore::accountsWithData()
{
    QMutexLocker locker(&m_lock);
    QStringList out;
    for (auto it = m_storage.cbegin(); it != m_storage.cend(); ++it)
        if (!it->isEmpty())
            out.append(it.key());
    out.sort();
    return out;
}

} // namespace kov
