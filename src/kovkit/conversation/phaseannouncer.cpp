#include "conversation/phaseannouncer.h"

#include <QTimer>

namespace kov {

PhaseAnnouncer::PhaseAnnouncer(Current current, QObject *parent)
    : QObject(parent)
    , m_current(std::move(current))
{}

void PhaseAnnouncer::stateChanged()
{
    if (std::exchange(m_checkQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        check();
    });
}

void PhaseAnnouncer::check()
{
    std::optional<std::pair<RunPhase, QString>> now = m_current();
    if (!now)
        return;
    const std::optional<RunPhase> before = std::exchange(m_announced, now->first);
    if (!before || *before == now->first || now->first == RunPhase::idle)
        return;
    m_announcement = Announcement{++m_counter, std::move(now->second)};
    Q_EMIT announcementChanged();
}

} // namespace kov

#include "moc_phaseannouncer.cpp"
