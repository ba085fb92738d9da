#include "steplistmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

StepListModel::StepListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const StepRow &row) { return row.id; }, parent)
{}

void StepListModel::setRows(const QList<StepRow> &rows)
{
    store().replaceAll(rows);
}

QString StepListModel::shownDetail(const StepRow &row)
{
    return row.escalationLabel ? row.escalationDetail.value_or(QString()) : QString();
}

QVariant StepListModel::roleData(const StepRow &row, int role) const
{
    switch (Role(role)) {
    case StepIdRole: return row.id;
    case TitleRole: return row.title;
    case ModelNameRole: return row.modelName;
    case TierLabelRole: return row.tierLabel;
    case ReasonRole: return row.reason;
    case EscalationLabelRole: return row.escalationLabel.value_or(QString());
    case EscalationDetailRole: return shownDetail(row);
    case AccessibilityLabelRole: return row.accessibilityLabel;
    }
    return {};
}

} // namespace kov

#include "moc_steplistmodel.cpp"
