#pragma once

// The tree of tasks that one reply (a root run) handed to other Kovs, with the run's shared token budget:
// loaded from the service, kept current by live task updates, fetched again when a task ends, and stopped
// as a whole on request.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/delegation.h"
#include "records/tasktree.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class DelegationAPI;

// One task in the tree, with its place: level 0 for a root, one more per step down.
struct TaskTreeNode
{
    Delegation task;
    int level = 0;
    QList<TaskTreeNode> children; // in sibling order

    const QString &id() const { return task.id; }
    friend bool operator==(const TaskTreeNode &, const TaskTreeNode &) = default;
};

namespace TaskTreeBuilder {
// The roots in order, each with its subtree. Roots and siblings go by creation, then id. A task whose parent
// run is the root run, or no known task's child run, or its own child run, is a root; a loop of parent
// links is cut where it comes back to a task already placed.
QList<TaskTreeNode> build(const QString &rootRunId, const QList<Delegation> &tasks);
// Depth first: each node, then its children's rows.
QList<TaskTreeNode> flatten(const QList<TaskTreeNode> &roots);
} // namespace TaskTreeBuilder

class TaskTreeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString rootRunId READ rootRunId CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(bool isCancelling READ isCancelling NOTIFY isCancellingChanged FINAL)
    Q_PROPERTY(bool stopRequested READ stopRequested NOTIFY stopRequestedChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool hasActiveTasks READ hasActiveTasks NOTIFY treeChanged FINAL)
    Q_PROPERTY(bool canStopAll READ canStopAll NOTIFY treeChanged FINAL)
    Q_PROPERTY(bool hasConverged READ hasConverged NOTIFY treeChanged FINAL)
    Q_PROPERTY(QString budgetText READ budgetText NOTIFY treeChanged FINAL)
    Q_PROPERTY(bool hasBudgetFraction READ hasBudgetFraction NOTIFY treeChanged FINAL)
    Q_PROPERTY(double budgetFraction READ budgetFractionOrZero NOTIFY treeChanged FINAL)
    Q_PROPERTY(bool isBudgetExhausted READ isBudgetExhausted NOTIFY treeChanged FINAL)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY treeChanged FINAL)
    Q_PROPERTY(QString stopNotice READ stopNotice NOTIFY treeChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
    };

    // Fetches nothing.
    TaskTreeModel(AccountContext context, Services services, QString rootRunId, QObject *parent = nullptr);
    ~TaskTreeModel() override;

    QString rootRunId() const { return m_rootRunId; }
    // One copy per task, in the order each task was first seen.
    QList<Delegation> tasks() const { return m_tasks; }
    std::optional<Delegation> task(const QString &id) const;
    TaskTreeBudget budget() const { return m_budget; }
    // The name of a Kov in the account's list; none when it is not listed.
    std::optional<QString> kovName(const QString &kovId) const { return m_account.queries.nameOfKov(kovId); }
    bool isLoading() const { return m_isLoading; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool isCancelling() const { return m_isCancelling; }
    bool stopRequested() const { return m_stopRequested; }
    // The sentence of the last failed load or stop; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }

    QList<TaskTreeNode> nodes() const;
    // The rows in display order; each indents by its level.
    QList<TaskTreeNode> rows() const;

    // Some task is not finished (an unknown status counts as not finished).
    bool hasActiveTasks() const;
    bool canStopAll() const;
    // A stop was asked for and every task has ended since.
    bool hasConverged() const;
    QString budgetText() const;
    // Used over the limit, at most 1; none without a limit or with a limit below 1.
    std::optional<double> budgetFraction() const;
    bool hasBudgetFraction() const { return budgetFraction().has_value(); }
    double budgetFractionOrZero() const { return budgetFraction().value_or(0.0); }
    bool isBudgetExhausted() const;
    // "1 done, 2 waiting to start, 3 working".
    QString summaryText() const;
    // Empty until a stop-all succeeded.
    QString stopNotice() const;

    // Fetches the tree and merges it; a failure shows in errorMessage, the tasks held stay.
    QCoro::Task<> awaitLoad();
    // The same load, which `caller` ends as well (a panel's load, ended when the panel closes): ended so, it
    // merges nothing and leaves the model idle for the next panel.
    QCoro::Task<> awaitLoad(CancelToken caller);
    Q_INVOKABLE void reload();
    // Asks the service to stop every task of the run; true when it accepted. False at once when nothing is
    // active or a stop is already waiting.
    QCoro::Task<bool> awaitStopAll();
    Q_INVOKABLE void requestStopAll();
    Q_INVOKABLE void clearError();

    // A live update; one of another root run is ignored, an older copy than the one held is dropped. A task
    // that turns finished here fetches the tree again, quietly.
    void apply(const Delegation &task);
    // A fetched tree of this run: its budget replaces the one held, its tasks are taken copy by copy.
    void merge(const TaskTree &tree);
    // A task the store already knew when it made this model; stored, never fetches.
    void seed(const Delegation &task);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void tasksChanged();
    // Tasks or budget changed: every derived text may read differently.
    void treeChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void isCancellingChanged();
    void stopRequestedChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doStopAll(CancelToken cancel);
    QCoro::Task<> refetch(CancelToken cancel);
    void askRefetch();
    bool upsert(const Delegation &task);
    void setBudget(const TaskTreeBudget &budget);
    void setIsLoading(bool value);
    void setHasLoaded(bool value);
    void setIsCancelling(bool value);
    void setStopRequested(bool value);
    void setErrorMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    QString m_rootRunId;
    QList<Delegation> m_tasks;
    TaskTreeBudget m_budget;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_isCancelling = false;
    bool m_stopRequested = false;
    QString m_errorMessage;
    // One refetch at a time; asks made while one runs fold into one more after it.
    bool m_refetchRunning = false;
    bool m_refetchAgain = false;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_scope;
};

} // namespace kov
