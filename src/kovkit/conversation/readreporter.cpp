#include "conversation/readreporter.h"

#include <algorithm>

namespace kov {

ReadReporter::ReadReporter(QObject *parent)
    : ReadReporter(Services{}, parent)
{}

ReadReporter::ReadReporter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

ReadReporter::~ReadReporter() = default;

void ReadReporter::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    Q_EMIT isViewingChanged();
    if (active)
        recompute();
    else
        flush();
}

void ReadReporter::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    Q_EMIT isViewingChanged();
    if (open) {
        recompute();
    } else {
        m_visible.clear();
        flush();
    }
}

void ReadReporter::noteVisible(qint64 sequence)
{
    if (m_visible.contains(sequence))
        return;
    m_visible.insert(sequence);
    recompute();
}

void ReadReporter::noteHidden(qint64 sequence)
{
    m_visible.remove(sequence);
}

void ReadReporter::noteServer(std::optional<qint64> position)
{
    if (position && *position > m_serverPosition)
        m_serverPosition = *position;
}

void ReadReporter::connectionRestored()
{
    m_needsRetry = false;
    flush();
}

void ReadReporter::recompute()
{
    // Only what the user can see counts: an open screen in the active window.
    if (!m_isActive || !m_isOpen || m_visible.isEmpty())
        return;
    const qint64 highest = *std::max_element(m_visible.cbegin(), m_visible.cend());
    if (m_position >= highest)
        return;
    m_position = highest;
    m_needsRetry = false;
    if (onPositionAdvanced)
        onPositionAdvanced(highest);
    schedule();
}

void ReadReporter::schedule()
{
    if (m_position <= heldPosition() || m_needsRetry || m_inFlight || m_timerPending)
        return;
    if (!m_services.canSend || !m_services.canSend())
        return;
    if (!m_lastSendAt) {
        sendNow();
        return;
    }
    const qint64 sinceLast = m_lastSendAt->msecsTo(m_services.now());
    const qint64 remaining = m_services.interval.count() - sinceLast;
    if (remaining <= 0) {
        sendNow();
        return;
    }
    m_timerPending = true;
    m_timer.start([this, sleep = m_services.sleep, remaining](CancelToken cancel) -> QCoro::Task<> {
        co_await sleep(std::chrono::milliseconds(remaining), cancel);
        m_timerPending = false;
        schedule();
    });
}

void ReadReporter::sendNow()
{
    m_lastSendAt = m_services.now();
    m_inFlight = true;
    m_tasks.spawn(report(m_position, m_tasks.token()));
}

QCoro::Task<> ReadReporter::report(qint64 position, CancelToken cancel)
{
    const auto send = m_services.send;
    const Outcome<ReadState> state = co_await attempt(send(position, cancel), cancel);
    if (cancel.isCancelled())
        co_return; // the reporter is gone: its answer is dropped
    if (state) {
        m_serverPosition = std::max(m_serverPosition, position);
        noteServer(state->lastReadSequence);
        if (onState)
            onState(state.value());
    } else if (state.isCancelled() || (state.apiError() && state.apiError()->isNetwork())) {
        m_needsRetry = true;
    } else {
        m_rejectedPosition = std::max(m_rejectedPosition, position);
        if (onError)
            onError(*state.failure());
    }
    if (cancel.isCancelled())
        co_return; // a callback above ended the reporter
    m_inFlight = false;
    if (m_flushRequested) {
        m_flushRequested = false;
        flush();
    } else {
        schedule();
    }
}

void ReadReporter::flush()
{
    m_timer.cancel();
    m_timerPending = false;
    if (m_position <= heldPosition())
        return;
    if (m_inFlight) {
        m_flushRequested = true;
        return;
    }
    if (m_services.canSend && m_services.canSend())
        sendNow();
}

} // namespace kov

#include "moc_readreporter.cpp"
