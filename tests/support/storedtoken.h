#pragma once

// The token of the stored session, as the app's client reads it before every request.

#include "storage/sessionstore.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kov::test {

inline QCoro::Task<std::optional<QString>> storedToken(std::shared_ptr<SessionStore> store)
{
    const std::optional<StoredSession> session = co_await store->load();
    co_return session ? std::optional(session->sessionToken) : std::nullopt;
}

} // namespace kov::test
