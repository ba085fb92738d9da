#include "skillmenulistmodel.h"

namespace kov {

SkillMenuListModel::SkillMenuListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const SkillMenuEntry &row) { return row.id; }, parent)
{}

QVariant SkillMenuListModel::roleData(const SkillMenuEntry &row, int role) const
{
    switch (Role(role)) {
    case SkillIdRole: return row.id;
    case TitleRole: return row.title;
    case IsSelectedRole: return row.isSelected;
    }
    return {};
}

QVariantMap SkillMenuListModel::entry(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const SkillMenuEntry &entry = rows().at(row);
    return {{QStringLiteral("skillId"), entry.id},
            {QStringLiteral("title"), entry.title},
            {QStringLiteral("isSelected"), entry.isSelected}};
}

} // namespace kov

#include "moc_skillmenulistmodel.cpp"
