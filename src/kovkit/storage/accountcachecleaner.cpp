#include "storage/accountcachecleaner.h"

#include <QMutexLocker>

namespace kov {

InMemoryAccountCacheCleaner::InMemoryAccountCacheCleaner(QSet<QString> cachedAccounts,
                                                         std::optional<QString> lastAccountId)
    : m_accounts(std::move(cachedAccounts))
    , m_lastAccountId(std::move(lastAccountId))
{}

bool InMemoryAccountCacheCleaner::isEmpty()
{
    QMutexLocker locker(&m_lock);
    // The last-account record is cached data too.
    return m_accounts.isEmpty() && !m_lastAccountId;
}

void InMemoryAccountCacheCleaner::removeAccount(const QString &userId)
{
    QMutexLocker locker(&m_lock);
    m_accounts.remove(userId);
}

void InMemoryAccountCacheCleaner::removeEverything()
{
    QMutexLocker locker(&m_lock);
    m_accounts.clear();
    m_lastAccountId.reset();
}

std::optional<QString> InMemoryAccountCacheCleaner::lastAccountId()
{
    QMutexLocker locker(&m_lock);
    return m_lastAccountId;
}

void InMemoryAccountCacheCleaner::setLastAccountId(const QString &userId)
{
    QMutexLocker locker(&m_lock);
    m_lastAccountId = userId;
}

QSet<QString> InMemoryAccountCacheCleaner::cachedAccounts()
{
    QMutexLocker locker(&m_lock);
    return m_accounts;
}

void InMemoryAccountCacheCleaner::addCachedAccount(const QString &userId)
{
    QMutexLocker locker(&m_lock);
    m_accounts.insert(userId);
}

} // namespace kov
