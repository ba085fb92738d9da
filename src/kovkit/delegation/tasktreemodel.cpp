#include "delegation/tasktreemodel.h"

#include <algorithm>

namespace kov {

TaskTreeModel::TaskTreeModel(AccountContext context, Services services, QString rootRunId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_rootRunId(std::move(rootRunId))
{}

TaskTreeModel::~TaskTreeModel() = default;

void TaskTreeModel::apply(const Delegation &task)
{
    upsert(task);
}

void TaskTreeModel::seed(const Delegation &task)
{
    upsert(task);
}

void TaskTreeModel::upsert(const Delegation &task)
{
    if (task.rootRunId != m_rootRunId)
        return;
    const auto held = std::find_if(m_tasks.begin(), m_tasks.end(),
                                   [&task](const Delegation &listed) { return listed.id == task.id; });
    if (held == m_tasks.end()) {
        m_tasks.append(task);
    } else {
        if (*held == task || !task.isNewerOrEqual(*held))
            return;
        *held = task;
    }
    Q_EMIT tasksChanged();
}

void TaskTreeModel::stop()
{
    m_scope.cancelAll();
}

} // namespace kov

#include "moc_tasktreemodel.cpp"
