#include "schedule/routinesmodel.h"

#include <algorithm>
#include <utility>

namespace kov {

RoutinesModel::RoutinesModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

RoutinesModel::~RoutinesModel() = default;

void RoutinesModel::stop()
{
    m_tasks.cancelAll();
}

void RoutinesModel::apply(const Routine &routine)
{
    if (routine.kovId != m_kovId)
        return;
    const auto held = std::find_if(m_routines.begin(), m_routines.end(),
                                   [&routine](const Routine &entry) { return entry.id == routine.id; });
    if (held == m_routines.end()) {
        m_routines.append(routine);
    } else {
        if (!routine.isNewerOrEqual(*held) || *held == routine)
            return;
        *held = routine;
    }
    Q_EMIT routinesChanged();
}

void RoutinesModel::remove(const QString &id)
{
    if (m_routines.removeIf([&id](const Routine &routine) { return routine.id == id; }) > 0)
        Q_EMIT routinesChanged();
}

} // namespace kov

#include "moc_routinesmodel.cpp"
