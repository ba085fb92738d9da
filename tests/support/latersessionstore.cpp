#include "latersessionstore.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace kov::test {

QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

LaterSessionStore::LaterSessionStore(std::optional<StoredSession> session)
    : m_session(std::move(session))
{}

QCoro::Task<std::optional<StoredSession>> LaterSessionStore::load()
{
    ++m_loads;
    co_await nextTurn();
    // A copy that shares the stored text (QCoro 0.8 would move from a member given to co_return).
    co_return std::optional<StoredSession>(m_session);
}

QCoro::Task<SessionPersistence> LaterSessionStore::save(StoredSession session)
{
    // A later load gives the new session at once, as the keyring store promises.
    m_session = std::move(session);
    co_await nextTurn();
    co_return SessionPersistence::remembered;
}

QCoro::Task<> LaterSessionStore::clear()
{
    m_session.reset();
    co_await nextTurn();
}

} // namespace kov::test
