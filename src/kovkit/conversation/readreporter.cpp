#include "conversation/readreporter.h"

namespace kov {

ReadReporter::ReadReporter(QObject *parent)
    : QObject(parent)
{}

void ReadReporter::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    Q_EMIT isViewingChanged();
}

void ReadReporter::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    Q_EMIT isViewingChanged();
}

void ReadReporter::noteServer(std::optional<qint64> position)
{
    if (position && *position > m_serverPosition)
        m_serverPosition = *position;
}

} // namespace kov
