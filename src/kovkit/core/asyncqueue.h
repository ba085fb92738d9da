#pragma once

// The two ways a coroutine of the app waits for something that another part of the app hands over:
// a Gate (waits until it is opened) and an AsyncQueue (a buffered channel from producers to one consumer).
// Both wake a waiting coroutine on a later turn of the event loop, never inside open(), push() or a cancel,
// so the code that hands over is never re-entered by the code that waited. A cancelled wait ends with
// CancelledError; one that outlives its gate or queue ends like its documented end, so no frame stays parked.

#include "core/async.h"

#include <QCoro/QCoroTask>
#include <QQueue>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace kov {

namespace detail {

// One parked coroutine, woken on a later turn of the event loop.
class Parking
{
public:
    struct Awaiter
    {
        Parking *parking;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { parking->m_handle = handle; }
        void await_resume() const noexcept {}
    };

    Awaiter park() { return Awaiter{this}; }
    bool isParked() const { return bool(m_handle); }
    // Schedules the parked coroutine (if any) to resume; `keepAlive` owns this parking until then.
    void wakeLater(std::shared_ptr<void> keepAlive);

private:
    std::coroutine_handle<> m_handle;
    bool m_scheduled = false;
};

} // namespace detail

// Opens once; every wait before and after the opening ends. A wait ends with CancelledError when its token is
// cancelled first, and also when the gate goes unopened (nothing would ever open it).
class Gate
{
public:
    Gate();
    Gate(const Gate &) = delete;
    Gate &operator=(const Gate &) = delete;
    ~Gate();

    void open();
    bool isOpen() const;
    QCoro::Task<> wait(CancelToken cancel = {}) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Items in order, to one consumer at a time. finish() ends the queue after what was pushed before it;
// fail() does the same and then hands the error to next() once. Letting go of the queue finishes it.
template <class T>
class AsyncQueue
{
public:
    AsyncQueue()
        : m_state(std::make_shared<State>())
    {}
    AsyncQueue(const AsyncQueue &) = delete;
    AsyncQueue &operator=(const AsyncQueue &) = delete;
    ~AsyncQueue() { finish(m_state, nullptr); }

    void push(T item) const
    {
        if (m_state->ended)
            return;
        m_state->items.enqueue(std::move(item));
        m_state->parking.wakeLater(m_state);
    }
    void finish() const { finish(m_state, nullptr); }
    void fail(std::exception_ptr error) const { finish(m_state, std::move(error)); }
    // Drops what is buffered and ends the queue without an error.
    void close() const
    {
        m_state->items.clear();
        finish(m_state, nullptr);
    }

    bool isEnded() const { return m_state->ended; }
    qsizetype size() const { return m_state->items.size(); }

    // The next item; nothing once the queue has ended and is empty; the error of fail(), once; CancelledError
    // when `cancel` is cancelled.
    QCoro::Task<std::optional<T>> next(CancelToken cancel = {}) const { return take(m_state, std::move(cancel)); }

private:
    struct State
    {
        QQueue<T> items;
        bool ended = false;
        std::exception_ptr error;
        detail::Parking parking;
    };

    static void finish(const std::shared_ptr<State> &state, std::exception_ptr error)
    {
        if (state->ended)
            return;
        state->ended = true;
        state->error = std::move(error);
        state->parking.wakeLater(state);
    }

    static QCoro::Task<std::optional<T>> take(std::shared_ptr<State> state, CancelToken cancel)
    {
        const CancelRegistration registration = cancel.onCancel([weak = std::weak_ptr<State>(state)] {
            if (const auto state = weak.lock())
                state->parking.wakeLater(state);
        });
        while (true) {
            cancel.throwIfCancelled();
            if (!state->items.isEmpty())
                co_return state->items.dequeue();
            if (state->ended) {
                if (std::exception_ptr error = std::exchange(state->error, {}))
                    std::rethrow_exception(error);
                co_return std::nullopt;
            }
            Q_ASSERT(!state->parking.isParked());
            co_await state->parking.park();
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace kov
