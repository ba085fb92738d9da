#include "fakeclock.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>

namespace kov::test {

namespace {

struct Waiter
{
    std::chrono::milliseconds deadline{};
    quint64 order = 0;
    std::coroutine_handle<> handle;
};

// Suspends the coroutine and leaves its handle with the waiter, to be resumed by the clock.
struct SuspendInto
{
    Waiter *waiter;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->handle = handle; }
    void await_resume() const noexcept {}
};

} // namespace

struct FakeClock::State
{
    QDateTime start;
    std::chrono::milliseconds elapsed{0};
    quint64 nextOrder = 0;
    QList<std::shared_ptr<Waiter>> waiters;
    QList<std::chrono::milliseconds> requested;

    static QCoro::Task<> sleep(std::shared_ptr<State> state, std::chrono::milliseconds duration, CancelToken cancel)
    {
        state->requested.append(duration);
        cancel.throwIfCancelled();
        if (duration <= std::chrono::milliseconds::zero())
            co_return;
        auto waiter = std::make_shared<Waiter>();
        waiter->deadline = state->elapsed + duration;
        waiter->order = state->nextOrder++;
        state->waiters.append(waiter);
        const CancelRegistration registration = cancel.onCancel([state, waiter] {
            if (state->waiters.removeOne(waiter))
                QTimer::singleShot(0, [waiter] { waiter->handle.resume(); });
        });
        co_await SuspendInto{waiter.get()};
        cancel.throwIfCancelled();
    }
};

FakeClock::FakeClock(QDateTime start)
    : m_state(std::make_shared<State>())
{
    m_state->start = std::move(start);
}

Sleep FakeClock::sleepFunction() const
{
    return [state = m_state](std::chrono::milliseconds duration, CancelToken cancel) {
        return State::sleep(state, duration, std::move(cancel));
    };
}

Now FakeClock::nowFunction() const
{
    return [state = m_state] { return state->start.addMSecs(state->elapsed.count()); };
}

QDateTime FakeClock::now() const
{
    return m_state->start.addMSecs(m_state->elapsed.count());
}

std::chrono::milliseconds FakeClock::elapsed() const
{
    return m_state->elapsed;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const auto target = m_state->elapsed + std::max(by, std::chrono::milliseconds::zero());
    while (true) {
        auto &waiters = m_state->waiters;
        const auto next = std::min_element(waiters.begin(), waiters.end(), [](const auto &a, const auto &b) {
            return a->deadline != b->deadline ? a->deadline < b->deadline : a->order < b->order;
        });
        if (next == waiters.end() || (*next)->deadline > target)
            break;
        const std::shared_ptr<Waiter> waiter = *next;
        waiters.erase(next);
        m_state->elapsed = waiter->deadline;
        waiter->handle.resume();
    }
    m_state->elapsed = target;
}

qsizetype FakeClock::pendingSleeps() const
{
    return m_state->waiters.size();
}

QList<std::chrono::milliseconds> FakeClock::requestedSleeps() const
{
    return m_state->requested;
}

} // namespace kov::test
