#include "connections/kovgrantsmodel.h"

#include <utility>

namespace kov {

KovGrantsModel::KovGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovGrantsModel::~KovGrantsModel() = default;

void KovGrantsModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovgrantsmodel.cpp"
