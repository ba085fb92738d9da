#include "delegation/taskdetailmodel.h"

namespace kov {

TaskDetailModel::TaskDetailModel(AccountContext context, Services services, QString taskId,
                                 std::optional<Delegation> initial, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_taskId(std::move(taskId))
    , m_task(std::move(initial))
{}

TaskDetailModel::~TaskDetailModel() = default;

bool TaskDetailModel::apply(const Delegation &task)
{
    if (task.id != m_taskId)
        return false;
    const std::optional<DelegationStatus> before =
        m_task ? std::optional(m_task->status) : std::optional<DelegationStatus>();
    if (!m_task || (*m_task != task && task.isNewerOrEqual(*m_task))) {
        m_task = task;
        Q_EMIT taskChanged();
    }
    return !before || *before != m_task->status;
}

void TaskDetailModel::stop()
{
    m_scope.cancelAll();
}

} // namespace kov

#include "moc_taskdetailmodel.cpp"
