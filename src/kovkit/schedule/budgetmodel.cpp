#include "schedule/budgetmodel.h"

#include <utility>

namespace kov {

BudgetModel::BudgetModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{}

BudgetModel::~BudgetModel() = default;

void BudgetModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_budgetmodel.cpp"
