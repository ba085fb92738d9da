#include "worklogsteplistmodel.h"

#include "conversation/worklogrules.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

WorkLogStepListModel::WorkLogStepListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const WorkLogStep &step) { return step.id; }, parent)
{}

QVariant WorkLogStepListModel::roleData(const WorkLogStep &row, int role) const
{
    switch (Role(role)) {
    case StepIdRole: return row.id;
    case BulletRole: return WorkLogRules::bullet(row.state).glyph;
    case BulletToneRole: return WorkLogRules::bullet(row.state).tone;
    case SegmentsRole: {
        QVariantList segments;
        for (const WorkLogStep::Segment &segment : row.segments())
            segments.append(QVariantMap{{u"text"_s, segment.text}, {u"isMention"_s, segment.isMention}});
        return segments;
    }
    case LineTextRole: return row.text;
    case HasDetailRole: return row.detail.has_value();
    case DetailRole: return row.detail.value_or(QString());
    case AccessibilityTextRole: return WorkLogRules::accessibilityText(row);
    }
    return {};
}

} // namespace kov

#include "moc_worklogsteplistmodel.cpp"
