#include "skills/skilldetailmodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

SkillDetailModel::SkillDetailModel(AccountContext context, Services services, Skill skill, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_skill(std::move(skill))
{}

SkillDetailModel::~SkillDetailModel() = default;

void SkillDetailModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_skilldetailmodel.cpp"
