#pragma once

#include "core/listmodel.h"
#include "modelchoice/routingtext.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The steps of one reply, in display order.
class StepListModel : public ListModel<StepRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("Made for a reply's run context.")

public:
    enum Role {
        StepIdRole = Qt::UserRole + 1,
        TitleRole, // "Step 3"
        ModelNameRole,
        TierLabelRole,
        ReasonRole,
        EscalationLabelRole,  // empty for a step that was not escalated
        EscalationDetailRole, // shown only under an escalation label
        AccessibilityLabelRole,
    };
    Q_ENUM(Role)

    explicit StepListModel(QObject *parent = nullptr);

    void setRows(const QList<StepRow> &rows);
    // The detail shows only under a label.
    static QString shownDetail(const StepRow &row);

protected:
    QVariant roleData(const StepRow &row, int role) const override;
};

} // namespace kov
