#include "runsteplistmodel.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

RunStepListModel::RunStepListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const KeyedRow<StepRow> &row) { return row.key; }, parent)
{}

void RunStepListModel::setSteps(const QList<StepRow> &steps)
{
    store().replaceAll(keyedRows(steps, [](const StepRow &step) { return step.id; }));
}

QVariant RunStepListModel::roleData(const KeyedRow<StepRow> &row, int role) const
{
    const StepRow &step = row.value;
    switch (role) {
    case TitleRole: return step.title;
    case ModelNameRole: return step.modelName;
    case TierLabelRole: return step.tierLabel;
    case ReasonRole: return step.reason;
    case EscalationRole: {
        QStringList escalation;
        if (step.escalationLabel)
            escalation.append(*step.escalationLabel);
        if (step.escalationDetail)
            escalation.append(*step.escalationDetail);
        return escalation.join(u" \u00b7 "_s);
    }
    case AccessibilityLabelRole: return step.accessibilityLabel;
    default: return {};
    }
}

} // namespace kov

#include "moc_runsteplistmodel.cpp"
