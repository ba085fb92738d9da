#include "delegation/delegationsmodel.h"

#include "delegation/taskdetailmodel.h"
#include "delegation/tasktreemodel.h"

namespace kov {

DelegationsModel::DelegationsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{}

DelegationsModel::~DelegationsModel() = default;

std::optional<Delegation> DelegationsModel::taskForChildRun(const QString &runId) const
{
    for (const Delegation &task : m_tasks)
        if (task.childRunId == runId)
            return task;
    return std::nullopt;
}

std::optional<Delegation> DelegationsModel::taskForChildConversation(const QString &conversationId) const
{
    for (const Delegation &task : m_tasks)
        if (task.childConversationId == conversationId)
            return task;
    return std::nullopt;
}

TaskTreeModel *DelegationsModel::tree(const QString &rootRunId)
{
    if (TaskTreeModel *made = m_trees.value(rootRunId))
        return made;
    auto *made = new TaskTreeModel(m_context, {m_services.api}, rootRunId, this);
    for (const Delegation &task : std::as_const(m_tasks))
        if (task.rootRunId == rootRunId)
            made->seed(task);
    m_trees.insert(rootRunId, made);
    return made;
}

TaskDetailModel *DelegationsModel::detail(const QString &taskId)
{
    if (TaskDetailModel *made = m_details.value(taskId))
        return made;
    const auto known = m_tasks.constFind(taskId);
    TaskDetailModel::Services services{m_services.api, m_services.files, m_services.pendingApprovals,
                                       m_services.mcpServerName};
    auto *made = new TaskDetailModel(m_context, std::move(services), taskId,
                                     known == m_tasks.cend() ? std::nullopt : std::optional(*known), this);
    m_details.insert(taskId, made);
    return made;
}

// False when the copy held wins; stores (and tells) only a copy that differs.
bool DelegationsModel::keep(const Delegation &task)
{
    const auto held = m_tasks.constFind(task.id);
    if (held != m_tasks.cend() && !task.isNewerOrEqual(*held))
        return false;
    if (held == m_tasks.cend() || *held != task) {
        m_tasks.insert(task.id, task);
        Q_EMIT tasksChanged();
    }
    return true;
}

void DelegationsModel::note(const TaskTree &tree)
{
    for (const Delegation &task : tree.tasks)
        keep(task);
}

QCoro::Task<> DelegationsModel::awaitLoadTree(QString rootRunId)
{
    return doLoadTree(std::move(rootRunId), m_scope.token(), CancelToken());
}

QCoro::Task<> DelegationsModel::awaitLoadTree(QString rootRunId, CancelToken caller)
{
    return doLoadTree(std::move(rootRunId), m_scope.token(), std::move(caller));
}

QCoro::Task<> DelegationsModel::doLoadTree(QString rootRunId, CancelToken cancel, CancelToken caller)
{
    // The tree is this store's child and outlives clearAll(), so it is there after the wait unless the
    // store itself is going, which cancels first.
    TaskTreeModel *model = tree(rootRunId);
    co_await model->awaitLoad(caller);
    if (cancel.isCancelled() || caller.isCancelled())
        co_return;
    note(TaskTree{model->rootRunId(), model->budget(), model->tasks()});
}

void DelegationsModel::apply(const Delegation &task)
{
    if (!keep(task))
        return;
    if (TaskTreeModel *tree = m_trees.value(task.rootRunId))
        tree->apply(task);
    if (TaskDetailModel *detail = m_details.value(task.id))
        detail->apply(task);
}

void DelegationsModel::noteApprovalsChanged()
{
    for (TaskDetailModel *detail : std::as_const(m_details))
        detail->noteApprovalsChanged();
}

void DelegationsModel::clearAll()
{
    const bool hadTasks = !m_tasks.isEmpty();
    m_tasks.clear();
    m_trees.clear();
    m_details.clear();
    if (hadTasks)
        Q_EMIT tasksChanged();
}

void DelegationsModel::stop()
{
    m_scope.cancelAll();
    for (QObject *child : children()) {
        if (auto *tree = qobject_cast<TaskTreeModel *>(child))
            tree->stop();
        else if (auto *detail = qobject_cast<TaskDetailModel *>(child))
            detail->stop();
    }
}

} // namespace kov

#include "moc_delegationsmodel.cpp"
