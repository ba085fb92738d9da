#include "storage/cachestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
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

bool CacheStore::writeUnlessRemoved(const QString &account, const QString &key, const QByteArray &data,
                                    quint64 removalsSeen)
{
    const QMutexLocker guarded(&m_guardedLock);
    return removals(account) == removalsSeen && write(account, key, data);
}

bool CacheStore::removeUnlessRemoved(const QString &account, const QString &key, quint64 removalsSeen)
{
    const QMutexLocker guarded(&m_guardedLock);
    if (removals(account) != removalsSeen)
        return false;
    remove(account, key);
    return true;
}

void CacheStore::noteRemoved(const QString &account)
{
    const QMutexLocker guarded(&m_guardedLock);
    const QMutexLocker locker(&m_removalsLock);
    ++m_accountRemovals[account];
}

void CacheStore::noteRemovedEverything()
{
    const QMutexLocker guarded(&m_guardedLock);
    const QMutexLocker locker(&m_removalsLock);
    ++m_everythingRemovals;
}

namespace {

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

std::optional<QString> FileCacheStore::defaultDirectory()
{
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> environment;
    for (const QString &variable : {u"XDG_DATA_HOME"_s, u"HOME"_s, u"XDG_RUNTIME_DIR"_s}) {
        if (process.contains(variable))
            environment.insert(variable, process.value(variable));
    }
    return defaultDirectory(environment);
}

std::optional<QString> FileCacheStore::defaultDirectory(const QHash<QString, QString> &environment)
{
    // As the XDG rules read the variables: a relative or empty path counts as not given.
    const auto absolute = [&environment](const QString &variable) -> std::optional<QString> {
        const QString value = environment.value(variable);
        if (value.isEmpty() || !QDir::isAbsolutePath(value))
            return std::nullopt;
        return QDir::cleanPath(value);
    };
    if (const std::optional<QString> data = absolute(u"XDG_DATA_HOME"_s))
        return *data + u"/kovs/cache"_s;
    if (const std::optional<QString> home = absolute(u"HOME"_s))
        return *home + u"/.local/share/kovs/cache"_s;
    // The cache holds unsent messages and drafts: never in a folder that other users can list or fill
    // beforehand, such as the shared temporary folder. The runtime folder qualifies only when it is the
    // user's own and closed to everyone else.
    if (const std::optional<QString> runtime = absolute(u"XDG_RUNTIME_DIR"_s)) {
        const QFileInfo info(*runtime);
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (info.isDir() && info.ownerId() == ::getuid() && !(info.permissions() & others))
            return *runtime + u"/kovs/cache"_s;
    }
    return std::nullopt;
}

QString FileCacheStore::fileName(const QString &name)
{
    if (!isUsableName(name))
        return {};
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() * 2 <= maxPlainNameBytes)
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
    if (!isUsableName(account) || !isUsableName(key))
        return std::nullopt;
    QFile file(accountFolder(account) + u'/' + fileName(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool FileCacheStore::write(const QString &account, const QString &key, const QByteArray &data, Durability durability)
{
    if (!isUsableName(account) || !isUsableName(key))
        return false;
    const QString folder = accountFolder(account);
    if (!makePrivateFolder(folder))
        return false;
    const QString path = folder + u'/' + fileName(key);
    // An unsynced write that fails is tried once more the careful way before the value counts as lost.
    if (durability == Durability::unsynced && writeUnsynced(path, data))
        return true;
    return writeSynced(path, data);
}

void FileCacheStore::remove(const QString &account, const QString &key)
{
    if (!isUsableName(account) || !isUsableName(key))
        return;
    QFile::remove(accountFolder(account) + u'/' + fileName(key));
}

void FileCacheStore::removeAll(const QString &account)
{
    if (!isUsableName(account))
        return;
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
    if (!isUsableName(account) || !isUsableName(key))
        return std::nullopt;
    QMutexLocker locker(&m_lock);
    const auto accountIt = m_storage.constFind(account);
    if (accountIt == m_storage.cend())
        return std::nullopt;
    const auto it = accountIt->constFind(key);
    if (it == accountIt->cend())
        return std::nullopt;
    return *it;
}

bool InMemoryCacheStore::write(const QString &account, const QString &key, const QByteArray &data, Durability)
{
    if (!isUsableName(account) || !isUsableName(key))
        return false;
    QMutexLocker locker(&m_lock);
    m_storage[account].insert(key, data);
    return true;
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
    if (!isUsableName(account))
        return;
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
