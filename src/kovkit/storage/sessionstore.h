#pragma once

// The session of the signed-in account: the record, the store it lives in, and the two stores (the
// desktop's keyring, and memory for tests and demo scenes).
//
// The API client reads the bearer token from the same store before each request, so saving the session is
// what makes later calls authenticated and clearing it is what ends them.

#include "core/coding.h"
#include "core/failurekind.h"
#include "storage/keychain.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

struct StoredSession
{
    QString sessionToken;
    QString userId;
    QString workspaceId;
    friend bool operator==(const StoredSession &, const StoredSession &) = default;
};
// No dates, so the keyring copy reads the same whatever the date settings; all three keys are required.
KOV_DECLARE_RECORD(StoredSession);

// A keyring operation on the session failed. `status` is QtKeychain's error code.
class SessionStoreError : public KindedError
{
public:
    explicit SessionStoreError(int status, QString detail = {});

    int status() const { return m_status; }
    const QString &detail() const { return m_detail; }

    const char *what() const noexcept override { return m_what.constData(); }
    FailureKind failureKind() const noexcept override { return FailureKind::storage; }

    friend bool operator==(const SessionStoreError &a, const SessionStoreError &b) { return a.m_status == b.m_status; }

private:
    int m_status;
    QString m_detail;
    QByteArray m_what;
};

// Whether a saved session will still be there at the next launch.
enum class SessionPersistence {
    remembered,
    thisRunOnly, // no keyring took it: it is kept in memory until the app quits
};

class SessionStore
{
public:
    virtual ~SessionStore() = default;

    // Nothing when no session is stored or the stored one no longer reads. Throws SessionStoreError when the
    // store cannot be read.
    virtual QCoro::Task<std::optional<StoredSession>> load() = 0;
    // Replaces the stored session. A later load() in this run gives the saved session at once, even while
    // the write is still under way.
    virtual QCoro::Task<SessionPersistence> save(StoredSession session) = 0;
    // Removes the stored session; a later load() gives nothing at once. Throws SessionStoreError when the
    // persistent copy could not be removed.
    virtual QCoro::Task<> clear() = 0;
};

// The session in memory. Never fails.
class InMemorySessionStore : public SessionStore
{
public:
    explicit InMemorySessionStore(std::optional<StoredSession> session = std::nullopt);

    QCoro::Task<std::optional<StoredSession>> load() override;
    QCoro::Task<SessionPersistence> save(StoredSession session) override;
    QCoro::Task<> clear() override;

private:
    QMutex m_lock;
    std::optional<StoredSession> m_session;
};

// The session in the desktop's keyring, one item under `service` and `account`, as the record's JSON.
//
// The store keeps the current session in memory as well, so the token read before each request costs no
// keyring round trip, and so that a session the keyring would not take still serves this run (save()
// reports thisRunOnly). Nothing is ever written to a plaintext file. Used on the GUI thread only: the
// keyring jobs are QObjects of that thread.
class KeychainSessionStore : public SessionStore
{
public:
    explicit KeychainSessionStore(QString service = QStringLiteral("kov.session"),
                                  QString account = QStringLiteral("current"));

    QCoro::Task<std::optional<StoredSession>> load() override;
    QCoro::Task<SessionPersistence> save(StoredSession session) override;
    QCoro::Task<> clear() override;

private:
    struct State
    {
        KeychainItem item;
        // What this run last saved, cleared or read; nothing known until then.
        std::optional<std::optional<StoredSession>> current;
        quint64 changes = 0; // counts saves and clears, so a slow read never overrides a newer value
    };
    // Shared with the running operations, which may outlive the store.
    static QCoro::Task<std::optional<StoredSession>> load(std::shared_ptr<State> state);
    static QCoro::Task<SessionPersistence> save(std::shared_ptr<State> state, StoredSession session);
    static QCoro::Task<> clear(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace kov
