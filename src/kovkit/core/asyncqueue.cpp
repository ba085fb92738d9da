#include "core/asyncqueue.h"

#include <QTimer>

#include <list>

namespace kov {

void detail::Parking::wakeLater(std::shared_ptr<void> keepAlive)
{
    if (m_scheduled || !m_handle)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, [this, keepAlive = std::move(keepAlive)] {
        m_scheduled = false;
        if (const std::coroutine_handle<> handle = std::exchange(m_handle, {}))
            handle.resume();
    });
}

// ---- Gate ----------------------------------------------------------------------------------------------

struct Gate::State
{
    bool open = false;
    bool abandoned = false;
    // Every waiter parks in its own place, so any number may wait.
    std::list<std::shared_ptr<detail::Parking>> waiting;

    void wakeAll()
    {
        for (const auto &parking : waiting)
            parking->wakeLater(parking);
    }
};

Gate::Gate()
    : m_state(std::make_shared<State>())
{}

Gate::~Gate()
{
    m_state->abandoned = true;
    m_state->wakeAll();
}

void Gate::open()
{
    if (m_state->open)
        return;
    m_state->open = true;
    m_state->wakeAll();
}

bool Gate::isOpen() const
{
    return m_state->open;
}

namespace {

QCoro::Task<> waitAt(std::shared_ptr<void> keep, bool *open, bool *abandoned,
                     std::list<std::shared_ptr<detail::Parking>> *waiting, CancelToken cancel)
{
    Q_UNUSED(keep);
    cancel.throwIfCancelled();
    if (*open)
        co_return;
    const auto parking = std::make_shared<detail::Parking>();
    const auto place = waiting->insert(waiting->end(), parking);
    const CancelRegistration registration = cancel.onCancel([parking] { parking->wakeLater(parking); });
    co_await parking->park();
    waiting->erase(place);
    cancel.throwIfCancelled();
    if (!*open && *abandoned)
        throw CancelledError();
}

} // namespace

QCoro::Task<> Gate::wait(CancelToken cancel) const
{
    return waitAt(m_state, &m_state->open, &m_state->abandoned, &m_state->waiting, std::move(cancel));
}

} // namespace kov
