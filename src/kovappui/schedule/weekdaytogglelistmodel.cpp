#include "weekdaytogglelistmodel.h"

#include "schedule/scheduletexts.h"

namespace kov {

WeekdayToggleListModel::WeekdayToggleListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const WeekdayToggle &row) { return QString::number(row.day); }, parent)
{
    setChecked({});
}

void WeekdayToggleListModel::setChecked(const QList<int> &checked)
{
    const QStringList names = ScheduleText::weekdayNames();
    QList<WeekdayToggle> rows;
    for (int day = 1; day <= 7; ++day)
        rows.append({day, names.value(day - 1), checked.contains(day)});
    store().replaceAll(rows);
}

QVariant WeekdayToggleListModel::roleData(const WeekdayToggle &row, int role) const
{
    switch (Role(role)) {
    case DayRole: return row.day;
    case NameRole: return row.name;
    case IsCheckedRole: return row.checked;
    }
    return {};
}

} // namespace kov

#include "moc_weekdaytogglelistmodel.cpp"
