#include "routinerowlistmodel.h"

#include "schedule/scheduletexts.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

RoutineRowItem RoutineRowItem::make(const Routine &routine, const QLocale &locale)
{
    const RoutineStatus status = RoutineStatus::make(routine, std::nullopt, locale);
    return {routine.id,
            routine.definition.name,
            status.title,
            status.isPaused,
            ScheduleText::frequency(routine.definition.schedule, locale) + u" · "_s +
                ScheduleText::zoneName(routine.definition.schedule.timezone),
            status.detail};
}

RoutineRowListModel::RoutineRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const RoutineRowItem &row) { return row.routineId; }, parent)
{}

void RoutineRowListModel::setRoutines(const QList<Routine> &sorted)
{
    QList<RoutineRowItem> rows;
    rows.reserve(sorted.size());
    for (const Routine &routine : sorted)
        rows.append(RoutineRowItem::make(routine));
    store().replaceAll(std::move(rows));
}

QVariant RoutineRowListModel::roleData(const RoutineRowItem &row, int role) const
{
    switch (Role(role)) {
    case RoutineIdRole: return row.routineId;
    case NameRole: return row.name;
    case StatusTitleRole: return row.statusTitle;
    case IsPausedRole: return row.isPaused;
    case ScheduleLineRole: return row.scheduleLine;
    case DetailRole: return row.detail;
    case AccessibleRole: {
        QStringList parts{row.name, row.statusTitle, row.scheduleLine};
        if (!row.detail.isEmpty())
            parts.append(row.detail);
        return parts.join(u", "_s);
    }
    }
    return {};
}

} // namespace kov

#include "moc_routinerowlistmodel.cpp"
