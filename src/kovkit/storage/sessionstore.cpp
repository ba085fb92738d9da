#include "storage/sessionstore.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace kov {

SessionStoreError::SessionStoreError(int status, QString detail)
    : m_status(status)
    , m_detail(std::move(detail))
    , m_what(u"The keyring failed with status %1: %2"_s.arg(status).arg(m_detail).toUtf8())
{}

// ----------------------------------------------------------------------------------------------------

InMemorySessionStore::InMemorySessionStore(std::optional<StoredSession> session)
    : m_session(std::move(session))
{}

QCoro::Task<std::optional<StoredSession>> InMemorySessionStore::load()
{
    QMutexLocker locker(&m_lock);
    // A copy: QCoro 0.8 moves from an lvalue given to co_return, which would empty the store.
    co_return std::optional<StoredSession>(m_session);
}

QCoro::Task<SessionPersistence> InMemorySessionStore::save(StoredSession session)
{
    QMutexLocker locker(&m_lock);
    m_session = std::move(session);
    co_return SessionPersistence::remembered;
}

QCoro::Task<> InMemorySessionStore::clear()
{
    QMutexLocker locker(&m_lock);
    m_session.reset();
    co_return;
}

// ----------------------------------------------------------------------------------------------------

KeychainSessionStore::KeychainSessionStore(QString service, QString account)
    : m_state(std::make_shared<State>())
{
    m_state->item = {std::move(service), std::move(account)};
}

QCoro::Task<std::optional<StoredSession>> KeychainSessionStore::load()
{
    return load(m_state);
}

QCoro::Task<SessionPersistence> KeychainSessionStore::save(StoredSession session)
{
    return save(m_state, std::move(session));
}

QCoro::Task<> KeychainSessionStore::clear()
{
    return clear(m_state);
}

QCoro::Task<std::optional<StoredSession>> KeychainSessionStore::load(std::shared_ptr<State> state)
{
    // Copies throughout: QCoro 0.8 moves from an lvalue given to co_return.
    if (state->current)
        co_return std::optional<StoredSession>(*state->current);

    const quint64 changes = state->changes;
    const KeychainResult result = co_await readKeychainItem(state->item);
    if (state->changes != changes && state->current)
        co_return std::optional<StoredSession>(*state->current); // saved or cleared while we read

    switch (result.status) {
    case KeychainResult::Status::notFound: state->current.emplace(std::nullopt); co_return std::nullopt;
    case KeychainResult::Status::unreachable: throw SessionStoreError(result.code, result.detail);
    case KeychainResult::Status::ok: break;
    }
    try {
        StoredSession session = Coding::decodeBytes<StoredSession>(result.data);
        state->current.emplace(session);
        co_return session;
    } catch (const DecodingError &) {
        // An unreadable item counts as no session; the next save replaces it.
        co_return std::nullopt;
    }
}

QCoro::Task<SessionPersistence> KeychainSessionStore::save(std::shared_ptr<State> state, StoredSession session)
{
    const QByteArray bytes = Coding::encodeBytes(session);
    state->current.emplace(std::move(session));
    ++state->changes;

    const KeychainResult result = co_await writeKeychainItem(state->item, bytes);
    if (result.status == KeychainResult::Status::ok)
        co_return SessionPersistence::remembered;
    co_return SessionPersistence::thisRunOnly;
}

QCoro::Task<> KeychainSessionStore::clear(std::shared_ptr<State> state)
{
    state->current.emplace(std::nullopt);
    ++state->changes;

    const KeychainResult result = co_await removeKeychainItem(state->item);
    if (result.status == KeychainResult::Status::unreachable) {
        throw SessionStoreError(result.code, result.detail);
    }
}

template <>
struct Fields<StoredSession>
{
    static constexpr auto list = std::tuple{
        required("sessionToken", &StoredSession::sessionToken),
        required("userId", &StoredSession::userId),
        required("workspaceId", &StoredSession::workspaceId),
    };
};
KOV_DEFINE_RECORD(StoredSession);

} // namespace kov
