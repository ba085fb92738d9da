#include "skills/kovskillsmodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

KovSkillsModel::KovSkillsModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovSkillsModel::~KovSkillsModel() = default;

void KovSkillsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovskillsmodel.cpp"
