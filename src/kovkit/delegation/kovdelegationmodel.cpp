#include "delegation/kovdelegationmodel.h"

namespace kov {

KovDelegationModel::KovDelegationModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_account.queries.kovs)
        m_account.queries.kovs = [] { return QList<Kov>(); };
}

KovDelegationModel::~KovDelegationModel() = default;

void KovDelegationModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovdelegationmodel.cpp"
