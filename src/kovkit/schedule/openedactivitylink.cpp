#include "schedule/openedactivitylink.h"

namespace kov {

OpenedActivityLink::OpenedActivityLink(QObject *parent)
    : QObject(parent)
{}

void OpenedActivityLink::open(const ActivityTarget &target)
{
    setTarget(target);
    setShowRequested(true);
}

void OpenedActivityLink::clear()
{
    setTarget(std::nullopt);
}

void OpenedActivityLink::setShowRequested(bool requested)
{
    if (m_showRequested == requested)
        return;
    m_showRequested = requested;
    Q_EMIT showRequestedChanged();
}

void OpenedActivityLink::setTarget(const std::optional<ActivityTarget> &target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
}

} // namespace kov

#include "moc_openedactivitylink.cpp"
