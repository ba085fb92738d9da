#pragma once

// A session store that answers on a later turn of the event loop, as the desktop's keyring does: every
// load, save and clear suspends once before it completes. Like the keyring store it keeps the session in
// memory and hands out copies that share the stored text, so a value destroyed once too often by its
// reader frees text the store still holds.

#include "storage/sessionstore.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace kov::test {

class LaterSessionStore : public SessionStore
{
public:
    explicit LaterSessionStore(std::optional<StoredSession> session = std::nullopt);

    QCoro::Task<std::optional<StoredSession>> load() override;
    QCoro::Task<SessionPersistence> save(StoredSession session) override;
    QCoro::Task<> clear() override;

    // What the store holds now, without waiting.
    const std::optional<StoredSession> &current() const { return m_session; }
    int loads() const { return m_loads; }

private:
    std::optional<StoredSession> m_session;
    int m_loads = 0;
};

// Completes on the next turn of the event loop.
QCoro::Task<> nextTurn();

} // namespace kov::test
