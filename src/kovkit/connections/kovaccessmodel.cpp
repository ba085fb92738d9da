#include "connections/kovaccessmodel.h"

#include <utility>

namespace kov {

KovAccessModel::KovAccessModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovAccessModel::~KovAccessModel() = default;

void KovAccessModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovaccessmodel.cpp"
