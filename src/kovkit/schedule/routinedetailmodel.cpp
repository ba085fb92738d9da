#include "schedule/routinedetailmodel.h"

#include <algorithm>
#include <utility>

namespace kov {

RoutineDetailModel::RoutineDetailModel(AccountContext context, Services services, Routine routine, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_routine(std::move(routine))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
}

RoutineDetailModel::~RoutineDetailModel() = default;

void RoutineDetailModel::stop()
{
    m_tasks.cancelAll();
}

void RoutineDetailModel::apply(const Routine &routine)
{
    if (routine.id != m_routine.id || !routine.isNewerOrEqual(m_routine))
        return;
    if (routine != m_routine) {
        m_routine = routine;
        Q_EMIT routineChanged();
    }
    if (onChanged) {
        const auto hook = onChanged; // the hook may replace itself
        hook(routine);
    }
}

void RoutineDetailModel::apply(const Occurrence &occurrence)
{
    if (occurrence.routineId != m_routine.id)
        return;
    const auto held = std::find_if(m_occurrences.begin(), m_occurrences.end(),
                                   [&occurrence](const Occurrence &entry) { return entry.id == occurrence.id; });
    if (held == m_occurrences.end()) {
        m_occurrences.append(occurrence);
    } else {
        if (*held == occurrence || !occurrence.isNewerOrEqual(*held))
            return;
        *held = occurrence;
    }
    Q_EMIT occurrencesChanged();
}

} // namespace kov

#include "moc_routinedetailmodel.cpp"
