#include "account/sessionwatch.h"

#include <QTimer>

namespace kov {

SessionWatch::SessionWatch(std::function<void()> onSessionEnded)
    : m_onSessionEnded(std::move(onSessionEnded))
{}

void SessionWatch::end()
{
    m_ended = true;
}

void SessionWatch::sessionEnded()
{
    if (m_ended || m_reported || !m_onSessionEnded)
        return;
    m_reported = true;
    // Later: the report tears down the models, and the model whose call this was is still running.
    QTimer::singleShot(0, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (self && !self->m_ended && self->m_onSessionEnded)
            self->m_onSessionEnded();
    });
}

} // namespace kov
