#include "memory/kovmemorymodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

KovMemoryModel::KovMemoryModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
}

KovMemoryModel::~KovMemoryModel() = default;

void KovMemoryModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovmemorymodel.cpp"
