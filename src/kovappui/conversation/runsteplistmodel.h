#pragma once

#include "core/listmodel.h"
#include "modelchoice/routingtext.h"
#include "shell/keyedrow.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The run's steps, one row each; a step listed twice is two rows.
class RunStepListModel : public ListModel<KeyedRow<StepRow>>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a panel.")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        ModelNameRole,
        TierLabelRole,
        ReasonRole,
        EscalationRole, // the escalation and the first attempt's model joined by " · "; empty when not retried
        AccessibilityLabelRole,
    };
    Q_ENUM(Role)

    explicit RunStepListModel(QObject *parent = nullptr);

    void setSteps(const QList<StepRow> &steps);

protected:
    QVariant roleData(const KeyedRow<StepRow> &row, int role) const override;
};

} // namespace kov
