#include "skills/skillsmodel.h"

#include "networking/api/skillsmemoryapi.h"

#include <algorithm>

namespace kov {

SkillsModel::SkillsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{}

SkillsModel::~SkillsModel() = default;

void SkillsModel::apply(const Skill &skill)
{
    const auto found =
        std::find_if(m_skills.begin(), m_skills.end(), [&skill](const Skill &listed) { return listed.id == skill.id; });
    if (found == m_skills.end()) {
        m_skills.append(skill);
    } else {
        if (*found == skill)
            return;
        *found = skill;
    }
    Q_EMIT skillsChanged();
}

void SkillsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_skillsmodel.cpp"
