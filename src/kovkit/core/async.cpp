#include "core/async.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <algorithm>

namespace kov {

namespace detail {

struct CancelState
{
    bool cancelled = false;
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};

} // namespace detail

// ---- CancelRegistration ------------------------------------------------------------------------------

CancelRegistration::CancelRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id)
    : m_state(std::move(state))
    , m_id(id)
{}

CancelRegistration::CancelRegistration(CancelRegistration &&other) noexcept
    : m_state(std::exchange(other.m_state, {}))
    , m_id(std::exchange(other.m_id, 0))
{}

CancelRegistration &CancelRegistration::operator=(CancelRegistration &&other) noexcept
{
    if (this != &other) {
        reset();
        m_state = std::exchange(other.m_state, {});
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancelRegistration::~CancelRegistration()
{
    reset();
}

void CancelRegistration::reset()
{
    if (const auto state = m_state.lock()) {
        auto &callbacks = state->callbacks;
        callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                                       [this](const auto &entry) { return entry.first == m_id; }),
                        callbacks.end());
    }
    m_state.reset();
    m_id = 0;
}

// ---- CancelToken and CancelSource --------------------------------------------------------------------

CancelToken::CancelToken(std::shared_ptr<detail::CancelState> state)
    : m_state(std::move(state))
{}

bool CancelToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

void CancelToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancelledError();
}

CancelRegistration CancelToken::onCancel(std::function<void()> callback) const
{
    if (!m_state)
        return {};
    if (m_state->cancelled) {
        callback();
        return {};
    }
    const std::uint64_t id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return CancelRegistration(m_state, id);
}

CancelSource::CancelSource()
    : m_state(std::make_shared<detail::CancelState>())
{}

CancelToken CancelSource::token() const
{
    return CancelToken(m_state);
}

bool CancelSource::isCancelled() const
{
    return m_state->cancelled;
}

void CancelSource::cancel()
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // Taken out first: a callback may drop registrations (its own or others') while we call.
    const auto callbacks = std::exchange(m_state->callbacks, {});
    for (const auto &entry : callbacks)
        entry.second();
}

// ---- Sleeping ----------------------------------------------------------------------------------------

QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancelToken cancel)
{
    cancel.throwIfCancelled();
    if (duration <= std::chrono::milliseconds::zero())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(duration);
    // Restarting with 0 makes the timer fire on the next turn of the event loop, never inside cancel().
    const CancelRegistration registration = cancel.onCancel([&timer] { timer.start(0); });
    co_await timer;
    cancel.throwIfCancelled();
}

Sleep realSleep()
{
    return [](std::chrono::milliseconds duration, CancelToken cancel) { return sleepFor(duration, std::move(cancel)); };
}

} // namespace kov
