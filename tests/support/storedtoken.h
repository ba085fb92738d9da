#pragma once

// The token of the stored session, as the app's client reads it before every request.

#include "storage/sessionstore.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kov::test {

QCoro::Task<std::optional<QString>> storedToken(std::shared_ptr<SessionStore> store);

} // namespace kov::test
