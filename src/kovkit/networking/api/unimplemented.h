#pragma once

#include "networking/apierror.h"

#include <QCoro/QCoroTask>

namespace kov {

// What an operation that a conformer leaves out does: fails at once, before anything is sent.
template <class T = void>
QCoro::Task<T> unimplementedOperation()
{
    throw APIError::invalidResponse();
    if constexpr (!std::is_void_v<T>)
        co_return T{};
}

} // namespace kov
