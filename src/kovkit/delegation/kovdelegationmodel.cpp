#include "delegation/kovdelegationmodel.h"

namespace kov {

KovDelegationModel::KovDelegationModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.kovs)
        m_services.kovs = [] { return QList<Kov>(); };
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovDelegationModel::~KovDelegationModel() = default;

void KovDelegationModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovdelegationmodel.cpp"
