#include "connections/kovaccessmodel.h"

#include <utility>

namespace kov {

KovAccessModel::KovAccessModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovAccessModel::~KovAccessModel() = default;

void KovAccessModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_kovaccessmodel.cpp"
