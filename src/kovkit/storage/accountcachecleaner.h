#pragma once

// What the session needs of the per-account cache: whether it holds anything, removing one account's data
// or everything, and the record of the last signed-in account. The disk cache implements it; the twin here
// serves tests and demo scenes.

#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

namespace kov {

class AccountCacheCleaner
{
public:
    virtual ~AccountCacheCleaner() = default;

    // True when nothing of any account is cached.
    virtual bool isEmpty() = 0;
    // Removes every cached entry of one account; failures are ignored.
    virtual void removeAccount(const QString &userId) = 0;
    // Removes the cache of every account, the last-account record included; failures are ignored.
    virtual void removeEverything() = 0;

    virtual std::optional<QString> lastAccountId() = 0;
    virtual void setLastAccountId(const QString &userId) = 0;
};

class InMemoryAccountCacheCleaner : public AccountCacheCleaner
{
public:
    explicit InMemoryAccountCacheCleaner(QSet<QString> cachedAccounts = {},
                                         std::optional<QString> lastAccountId = std::nullopt);

    bool isEmpty() override;
    void removeAccount(const QString &userId) override;
    void removeEverything() override;
    std::optional<QString> lastAccountId() override;
    void setLastAccountId(const QString &userId) override;

    // The accounts that have something cached.
    QSet<QString> cachedAccounts();
    void addCachedAccount(const QString &userId);

private:
    QMutex m_lock;
    QSet<QString> m_accounts;
    std::optional<QString> m_lastAccountId;
};

} // namespace kov
