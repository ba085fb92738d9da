#include "mcp/kovmcpgrantsmodel.h"

#include <utility>

namespace kov {

KovMcpGrantsModel::KovMcpGrantsModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovMcpGrantsModel::~KovMcpGrantsModel() = default;

void KovMcpGrantsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovmcpgrantsmodel.cpp"
