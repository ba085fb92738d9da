#include "routinerunlistmodel.h"

#include "theme/theme.h"

#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

RoutineRunListModel::RoutineRunListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const OccurrenceRow &row) { return row.id; }, parent)
{}

void RoutineRunListModel::setRows(const QList<OccurrenceRow> &rows)
{
    store().replaceAll(rows);
}

double RoutineRunListModel::fraction(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::dispatched:
    case OccurrenceStatus::running:
    case OccurrenceStatus::awaitingApproval: return 0.5;
    case OccurrenceStatus::completed:
    case OccurrenceStatus::failed: return 1.0;
    case OccurrenceStatus::scheduled:
    case OccurrenceStatus::skipped:
    case OccurrenceStatus::cancelled:
    case OccurrenceStatus::unknown: return 0.08;
    }
    return 0.08;
}

int RoutineRunListModel::barStyle(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::completed: return BarStyle::Done;
    case OccurrenceStatus::failed: return BarStyle::Failed;
    default: return BarStyle::Running;
    }
}

RunTone::Tone RoutineRunListModel::tone(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::completed: return RunTone::Pass;
    case OccurrenceStatus::failed: return RunTone::Alert;
    case OccurrenceStatus::skipped:
    case OccurrenceStatus::awaitingApproval: return RunTone::Accent;
    default: return RunTone::Muted;
    }
}

QVariant RoutineRunListModel::roleData(const OccurrenceRow &row, int role) const
{
    switch (role) {
    case RunIdRole: return row.id;
    case WhenRole: return row.whenText;
    case StatusTextRole: return row.statusText;
    case DetailRole: return row.detail.value_or(QString());
    case HasRunRole: return row.runId.has_value();
    case FractionRole: return fraction(row.status);
    case BarStyleRole: return barStyle(row.status);
    case ToneRole: return int(tone(row.status));
    case AccessibleRole: {
        QStringList parts{row.whenText, row.statusText};
        if (row.detail)
            parts.append(*row.detail);
        return parts.join(u", "_s);
    }
    default: return {};
    }
}

} // namespace kov

#include "moc_routinerunlistmodel.cpp"
