#pragma once

// An e-mail sign-in that has been started and waits for its link or six-digit code. It holds the flow's
// PKCE verifier, a secret, so the persistent copy lives in the desktop's keyring only.

#include "core/coding.h"
#include "storage/keychain.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMutex>
#include <QString>

#include <optional>

namespace kov {

struct PendingEmailFlow
{
    QString flowId;
    QString verifier; // never shown
    QString email;
    QDateTime expiresAt;
    friend bool operator==(const PendingEmailFlow &, const PendingEmailFlow &) = default;
};
KOV_DECLARE_RECORD(PendingEmailFlow);

// Every failure is swallowed: a failed read gives nothing, a failed write leaves no trace.
class PendingEmailFlowStore
{
public:
    virtual ~PendingEmailFlowStore() = default;

    virtual QCoro::Task<std::optional<PendingEmailFlow>> load() = 0;
    virtual QCoro::Task<> save(PendingEmailFlow flow) = 0;
    virtual QCoro::Task<> clear() = 0;
};

class InMemoryPendingEmailFlowStore : public PendingEmailFlowStore
{
public:
    explicit InMemoryPendingEmailFlowStore(std::optional<PendingEmailFlow> flow = std::nullopt);

    QCoro::Task<std::optional<PendingEmailFlow>> load() override;
    QCoro::Task<> save(PendingEmailFlow flow) override;
    QCoro::Task<> clear() override;

private:
    QMutex m_lock;
    std::optional<PendingEmailFlow> m_flow;
};

// The flow in the desktop's keyring, one item under `service` and `account`, as the record's JSON. Saving
// replaces the item (removed first, so a refused write leaves no item at all).
class KeychainPendingEmailFlowStore : public PendingEmailFlowStore
{
public:
    explicit KeychainPendingEmailFlowStore(QString service = QStringLiteral("kov.pending-email-flow"),
                                           QString account = QStringLiteral("current"));

    QCoro::Task<std::optional<PendingEmailFlow>> load() override;
    QCoro::Task<> save(PendingEmailFlow flow) override;
    QCoro::Task<> clear() override;

private:
    KeychainItem m_item;
};

} // namespace kov
