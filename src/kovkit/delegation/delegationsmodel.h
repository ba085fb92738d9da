#pragma once

// The account's delegated tasks, the newest copy of each, shared by every conversation of the account; and
// the task tree and task detail models of the delegation panels, made on first request and kept current
// with every update the store takes.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/approval.h"
#include "records/delegation.h"
#include "records/tasktree.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class DelegationAPI;
class FilesAPI;
class TaskDetailModel;
class TaskTreeModel;

class DelegationsModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        // Only handed to the tree and detail models: the store itself asks the service nothing.
        std::shared_ptr<DelegationAPI> api;
        // Handed to the detail models: file names, a task's pending approvals, MCP server names.
        std::shared_ptr<FilesAPI> files;
        std::function<QList<Approval>(const Delegation &task)> pendingApprovals;
        std::function<std::optional<QString>(const QString &connectionId)> mcpServerName;
    };

    // The trees and details it makes share `context`: its session watch, clock and the Kovs' names.
    DelegationsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~DelegationsModel() override;

    // By task id.
    QHash<QString, Delegation> tasks() const { return m_tasks; }
    // A task whose child run or child conversation this is; any one of them when several are.
    std::optional<Delegation> taskForChildRun(const QString &runId) const;
    std::optional<Delegation> taskForChildConversation(const QString &conversationId) const;

    // Made on first request, seeded with the tasks of that run known so far, and returned again until
    // clearAll(). Owned by the store.
    TaskTreeModel *tree(const QString &rootRunId);
    // Made on first request with the copy of the task known so far, and returned again until clearAll().
    // Owned by the store.
    TaskDetailModel *detail(const QString &taskId);

    // A task update: kept unless the copy held is newer, and then handed to the open tree of its root run
    // and the open detail of the task.
    void apply(const Delegation &task);
    // The tasks of a fetched tree, each kept unless the copy held is newer. The open models are not told:
    // the tree that fetched them holds them already.
    void note(const TaskTree &tree);

    // Loads the tree of a run through its tree model (made if needed), then keeps what the tree holds,
    // whether or not the load succeeded.
    QCoro::Task<> awaitLoadTree(QString rootRunId);
    // The same, which `caller` ends as well (the tree panel's opening load, ended when the panel closes);
    // ended so, it keeps nothing.
    QCoro::Task<> awaitLoadTree(QString rootRunId, CancelToken caller);

    // The account's pending approvals changed: the open details read theirs again.
    void noteApprovalsChanged();

    // Forgets every task and every tree and detail model. Models handed out before go on working (they
    // live as long as the store) but hear of no further update.
    void clearAll();

    // Cancels the running tasks of the tree and detail models made so far.
    void stop();

Q_SIGNALS:
    void tasksChanged();

private:
    bool keep(const Delegation &task);
    QCoro::Task<> doLoadTree(QString rootRunId, CancelToken cancel, CancelToken caller);

    AccountContext m_context;
    Services m_services;
    QHash<QString, Delegation> m_tasks;
    QHash<QString, TaskTreeModel *> m_trees;     // children, by root run id
    QHash<QString, TaskDetailModel *> m_details; // children, by task id

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_scope;
};

} // namespace kov
