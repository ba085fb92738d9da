#include "skillrowlistmodel.h"

#include "skills/recordrowlistmodel.h"
#include "skills/skillsscreen.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace kov {

SkillRowListModel::SkillRowListModel(QObject *parent)
    : RecordRowListModel(QMetaEnum::fromType<Role>(), parent)
{}

QVariant SkillRowListModel::roleData(const RecordRow<Skill> &row, int role) const
{
    const Skill &skill = row.record;
    switch (Role(role)) {
    case SkillIdRole: return skill.id;
    case NameRole: return skill.definition.name;
    case DetailRole: return skill.isArchived() ? SkillsScreen::tr("Archived") : skill.definition.description;
    case IsArchivedRole: return skill.isArchived();
    case BusyRole: return row.busy;
    case StatusRole:
        return skill.isArchived() ? SkillsScreen::tr("Archived. It cannot be used.")
                                  : SkillsScreen::tr("Revision %1").arg(skill.currentRevision);
    case DescriptionRole: return skill.definition.description;
    case RevisionRole: return SkillsScreen::tr("Revision %1").arg(skill.currentRevision);
    case BadgeRole: return skill.isArchived() ? SkillsScreen::tr("Archived") : QString();
    case AccessibleRole: {
        QStringList parts{skill.definition.name};
        if (skill.isArchived())
            parts.append(SkillsScreen::tr("Archived"));
        if (!skill.definition.description.isEmpty())
            parts.append(skill.definition.description);
        parts.append(SkillsScreen::tr("Revision %1").arg(skill.currentRevision));
        return parts.join(u", "_s);
    }
    }
    return {};
}

} // namespace kov

#include "moc_skillrowlistmodel.cpp"
