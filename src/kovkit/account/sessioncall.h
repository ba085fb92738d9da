#pragma once

// A call made with the session that is no sign-in step. The service refuses a sign-in step (adding a sign-in
// method, say) with an unauthorized answer that names why, such as a sign-in that could not be verified, and
// the session goes on. An unauthorized answer to any other call means the service no longer takes the
// session, whatever reason it names: sessionCall() hands it on without the reason, so that the session's
// watch ends the session and no screen words it as a failed sign-in step.
//
//     co_await session->attempt(sessionCall(api->skills(includeArchived, cancel)), cancel);

#include "networking/apierror.h"

#include <QCoro/QCoroTask>

#include <utility>

namespace kov {

template <class T>
QCoro::Task<T> sessionCall(QCoro::Task<T> operation)
{
    try {
        co_return co_await std::move(operation);
    } catch (const APIError &error) {
        if (!error.isUnauthorized() || !error.signInReason())
            throw;
        throw APIError::server(APIErrorCode::unauthorized, error.messageText(), error.retryAfter(), error.requestId(),
                               error.status().value_or(401), std::nullopt);
    }
}

} // namespace kov
