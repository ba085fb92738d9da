#include "delegation/delegationsmodel.h"

#include "delegation/taskdetailmodel.h"
#include "delegation/tasktreemodel.h"
#include "networking/api/delegationapi.h"

namespace kov {

DelegationsModel::DelegationsModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.kovName)
        m_services.kovName = [](const QString &) { return std::optional<QString>(); };
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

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

// What the trees and details share with this model: its session watch and the Kovs' names.
AccountContext DelegationsModel::taskContext() const
{
    AccountContext context = AccountContext::watchedBy(m_services.session);
    context.queries.kovName = m_services.kovName;
    return context;
}

TaskTreeModel *DelegationsModel::tree(const QString &rootRunId)
{
    if (TaskTreeModel *made = m_trees.value(rootRunId))
        return made;
    auto *made = new TaskTreeModel(taskContext(), {m_services.api}, rootRunId, this);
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
    auto *made = new TaskDetailModel(taskContext(), {m_services.api}, taskId,
                                     known == m_tasks.cend() ? std::nullopt : std::optional(*known), this);
    m_details.insert(taskId, made);
    return made;
}

void DelegationsModel::apply(const Delegation &task)
{
    const auto held = m_tasks.constFind(task.id);
    if (held != m_tasks.cend() && !task.isNewerOrEqual(*held))
        return;
    if (held == m_tasks.cend() || *held != task) {
        m_tasks.insert(task.id, task);
        Q_EMIT tasksChanged();
    }
    if (TaskTreeModel *tree = m_trees.value(task.rootRunId))
        tree->apply(task);
    if (TaskDetailModel *detail = m_details.value(task.id))
        detail->apply(task);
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
    for (QObject *child : children()) {
        if (auto *tree = qobject_cast<TaskTreeModel *>(child))
            tree->stop();
        else if (auto *detail = qobject_cast<TaskDetailModel *>(child))
            detail->stop();
    }
}

} // namespace kov

#include "moc_delegationsmodel.cpp"
