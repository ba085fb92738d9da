#include "skills/kovskillsmodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

KovSkillsModel::KovSkillsModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovSkillsModel::~KovSkillsModel() = default;

void KovSkillsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovskillsmodel.cpp"
