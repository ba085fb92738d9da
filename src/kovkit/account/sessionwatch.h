#pragma once

// The one place where a service answer that ends the session is seen. An account's session hands one watch
// to each of its models, which make every service call through attempt(); the first session-ending answer
// is reported once, on a later turn of the event loop, and only while the session has not ended. After
// end() nothing the session started reaches the session state.

#include "core/async.h"
#include "networking/outcome.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace kov {

class SessionWatch : public std::enable_shared_from_this<SessionWatch>
{
public:
    // `onSessionEnded` may tear the session down; it is never called inside a model's own call.
    explicit SessionWatch(std::function<void()> onSessionEnded = {});

    template <class T>
    QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> operation, CancelToken cancel)
    {
        const std::shared_ptr<SessionWatch> self = shared_from_this();
        Outcome<T> outcome = co_await kov::attempt(std::move(operation), cancel);
        if (const Failure *failure = outcome.failure(); failure && failure->endsSession())
            self->sessionEnded();
        co_return outcome;
    }

    // The session is over: nothing is reported any more.
    void end();
    bool hasEnded() const { return m_ended; }

private:
    void sessionEnded();

    std::function<void()> m_onSessionEnded;
    bool m_ended = false;
    bool m_reported = false;
};

} // namespace kov
