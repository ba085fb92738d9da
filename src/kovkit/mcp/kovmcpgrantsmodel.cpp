#include "mcp/kovmcpgrantsmodel.h"

#include <utility>

namespace kov {

KovMcpGrantsModel::KovMcpGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovMcpGrantsModel::~KovMcpGrantsModel() = default;

void KovMcpGrantsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovmcpgrantsmodel.cpp"
