#pragma once

#include "conversation/worklog.h"
#include "core/listmodel.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The steps of one work log, one row per step.
class WorkLogStepListModel : public ListModel<WorkLogStep>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a transcript row.")

public:
    enum Role {
        StepIdRole = Qt::UserRole + 1,
        BulletRole,
        BulletToneRole, // a theme colour name
        SegmentsRole,   // list of {text, isMention}
        LineTextRole,   // the step text as it stands
        HasDetailRole,  // true even for an empty detail
        DetailRole,
        AccessibilityTextRole,
    };
    Q_ENUM(Role)

    explicit WorkLogStepListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const WorkLogStep &row, int role) const override;
};

} // namespace kov
