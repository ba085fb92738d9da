#include "schedule/budgetmodel.h"

#include <utility>

namespace kov {

BudgetModel::BudgetModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

BudgetModel::~BudgetModel() = default;

void BudgetModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_budgetmodel.cpp"
