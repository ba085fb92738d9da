#include "memory/kovmemorymodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

KovMemoryModel::KovMemoryModel(Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_services.makeOperationId)
        m_services.makeOperationId = &OperationID::make;
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

KovMemoryModel::~KovMemoryModel() = default;

void KovMemoryModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovmemorymodel.cpp"
