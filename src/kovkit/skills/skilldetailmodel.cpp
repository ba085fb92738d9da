#include "skills/skilldetailmodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

SkillDetailModel::SkillDetailModel(Services services, Skill skill, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_skill(std::move(skill))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

SkillDetailModel::~SkillDetailModel() = default;

void SkillDetailModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_skilldetailmodel.cpp"
