#include "storedtoken.h"

namespace kov::test {

QCoro::Task<std::optional<QString>> storedToken(std::shared_ptr<SessionStore> store)
{
    const std::optional<StoredSession> session = co_await store->load();
    co_return session ? std::optional(session->sessionToken) : std::nullopt;
}

} // namespace kov::test
