#include "connections/kovgrantsmodel.h"

#include <utility>

namespace kov {

KovGrantsModel::KovGrantsModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovGrantsModel::~KovGrantsModel() = default;

void KovGrantsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovgrantsmodel.cpp"
