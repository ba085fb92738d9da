#pragma once

// Cancellation, stored tasks and sleeping for coroutine code built on QCoro.
//
// The contract every waiting operation of the app follows:
//
// - Everything here lives on one thread (the GUI thread, with its event loop); nothing is locked.
// - A CancelToken is handed by value down to every operation that can wait (a reply, a timer, a sleep,
//   a socket). The operation registers a callback with onCancel() for the time of its wait; the callback
//   only arranges for the wait to end (aborts the reply, fires the timer). When the operation resumes it
//   sees the token cancelled and throws CancelledError, which unwinds its callers.
// - cancel() never resumes a coroutine by itself: the awaited operation ends on a later turn of the event
//   loop. So the code that cancels (often a destructor) is never re-entered by the task it cancels.
// - A default-made token is never cancelled.
//
// - A task is owned by a TaskScope (core/taskscope.h), or by one of its slots when it is started again
//   and again. Its token is its only guard: no task checks whether its owner still exists.
//
//     m_listening.start([this, sleep = m_sleep](CancelToken cancel) -> QCoro::Task<> {
//         while (true) {
//             co_await sleep(std::chrono::seconds(5), cancel); // throws CancelledError once cancelled
//             ...
//         }
//     });

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace kov {

// The one error of a cancelled task. It is no APIError: a cancelled task shows nothing.
class CancelledError : public std::exception
{
public:
    const char *what() const noexcept override { return "The task was cancelled."; }
};

namespace detail {
struct CancelState;
}

// Keeps one callback registered with a token; unregisters it when destroyed. Move-only.
class CancelRegistration
{
public:
    CancelRegistration() = default;
    CancelRegistration(CancelRegistration &&other) noexcept;
    CancelRegistration &operator=(CancelRegistration &&other) noexcept;
    CancelRegistration(const CancelRegistration &) = delete;
    CancelRegistration &operator=(const CancelRegistration &) = delete;
    ~CancelRegistration();

    void reset();

private:
    friend class CancelToken;
    CancelRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id);

    std::weak_ptr<detail::CancelState> m_state;
    std::uint64_t m_id = 0;
};

// The waiting side of a shared cancel state. Cheap to copy; every copy sees the same state.
class CancelToken
{
public:
    CancelToken() = default; // never cancelled

    bool isCancelled() const;
    void throwIfCancelled() const; // throws CancelledError

    // Calls `callback` once when the state is cancelled, unless the registration is gone by then. On a
    // token that is cancelled already, calls it right away. The callback must not resume a coroutine
    // itself (see the contract above).
    [[nodiscard]] CancelRegistration onCancel(std::function<void()> callback) const;

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<detail::CancelState> state);

    std::shared_ptr<detail::CancelState> m_state;
};

// The cancelling side of a shared cancel state.
class CancelSource
{
public:
    CancelSource();

    CancelToken token() const;
    bool isCancelled() const;

    // Marks the state cancelled and calls the registered callbacks once, in the order of registration.
    // Later calls do nothing.
    void cancel();

private:
    std::shared_ptr<detail::CancelState> m_state;
};

// Waits `duration` unless `cancel` is cancelled first; then throws CancelledError (also when it is
// cancelled already). A duration of zero or less returns at once.
using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds duration, CancelToken cancel)>;

// The real sleep: a single-shot timer on the monotonic clock.
QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancelToken cancel);
Sleep realSleep();

} // namespace kov
