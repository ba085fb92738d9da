#include "delegation/tasktreemodel.h"

#include "account/sessioncall.h"
#include "delegation/delegationtexts.h"
#include "networking/api/delegationapi.h"
#include "networking/outcome.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace kov {

namespace {

struct Builder
{
    QList<Delegation> sorted;
    QHash<QString, QList<int>> children; // by parent task id: indexes into `sorted`
    QSet<QString> visited;

    TaskTreeNode node(int index, int level)
    {
        const Delegation &task = sorted.at(index);
        visited.insert(task.id);
        // Every child is checked before any is descended into, so a loop is cut at the same place
        // whichever sibling leads into it.
        QList<int> open;
        for (int child : children.value(task.id)) {
            if (!visited.contains(sorted.at(child).id))
                open.append(child);
        }
        TaskTreeNode made{task, level, {}};
        for (int child : open)
            made.children.append(node(child, level + 1));
        return made;
    }
};

void flattenInto(const QList<TaskTreeNode> &nodes, QList<TaskTreeNode> &rows)
{
    for (const TaskTreeNode &node : nodes) {
        rows.append(node);
        flattenInto(node.children, rows);
    }
}

} // namespace

QList<TaskTreeNode> TaskTreeBuilder::build(const QString &rootRunId, const QList<Delegation> &tasks)
{
    Builder builder;
    builder.sorted = tasks;
    std::stable_sort(builder.sorted.begin(), builder.sorted.end(), [](const Delegation &a, const Delegation &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });

    // The last task in order that names a child run owns it.
    QHash<QString, int> byChildRun;
    for (int i = 0; i < builder.sorted.size(); ++i) {
        if (const std::optional<QString> &run = builder.sorted.at(i).childRunId)
            byChildRun.insert(*run, i);
    }

    QList<int> roots;
    for (int i = 0; i < builder.sorted.size(); ++i) {
        const Delegation &task = builder.sorted.at(i);
        const auto parent =
            task.parentRunId == rootRunId ? byChildRun.constEnd() : byChildRun.constFind(task.parentRunId);
        if (parent != byChildRun.constEnd() && *parent != i)
            builder.children[builder.sorted.at(*parent).id].append(i);
        else
            roots.append(i);
    }

    QList<TaskTreeNode> result;
    for (int root : roots)
        result.append(builder.node(root, 0));
    // What no root reaches hangs in or below a loop of parent links: each still unplaced task starts a tree.
    for (int i = 0; i < builder.sorted.size(); ++i) {
        if (!builder.visited.contains(builder.sorted.at(i).id))
            result.append(builder.node(i, 0));
    }
    return result;
}

QList<TaskTreeNode> TaskTreeBuilder::flatten(const QList<TaskTreeNode> &roots)
{
    QList<TaskTreeNode> rows;
    flattenInto(roots, rows);
    return rows;
}

TaskTreeModel::TaskTreeModel(AccountContext context, Services services, QString rootRunId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_rootRunId(std::move(rootRunId))
{
    connect(this, &TaskTreeModel::tasksChanged, this, &TaskTreeModel::treeChanged);
}

TaskTreeModel::~TaskTreeModel() = default;

std::optional<Delegation> TaskTreeModel::task(const QString &id) const
{
    for (const Delegation &held : m_tasks) {
        if (held.id == id)
            return held;
    }
    return std::nullopt;
}

QList<TaskTreeNode> TaskTreeModel::nodes() const
{
    return TaskTreeBuilder::build(m_rootRunId, m_tasks);
}

QList<TaskTreeNode> TaskTreeModel::rows() const
{
    return TaskTreeBuilder::flatten(nodes());
}

bool TaskTreeModel::hasActiveTasks() const
{
    return std::any_of(m_tasks.cbegin(), m_tasks.cend(),
                       [](const Delegation &task) { return !isTerminal(task.status); });
}

bool TaskTreeModel::canStopAll() const
{
    return hasActiveTasks() && !m_isCancelling;
}

bool TaskTreeModel::hasConverged() const
{
    return m_stopRequested && !hasActiveTasks();
}

QString TaskTreeModel::budgetText() const
{
    const QLocale locale;
    if (m_budget.maxTokens)
        return tr("Used %1 of %2 tokens for the whole run.")
            .arg(locale.toString(m_budget.used), locale.toString(*m_budget.maxTokens));
    return tr("Used %1 tokens. No limit is set for the whole run.").arg(locale.toString(m_budget.used));
}

std::optional<double> TaskTreeModel::budgetFraction() const
{
    if (!m_budget.maxTokens || *m_budget.maxTokens < 1)
        return std::nullopt;
    return std::min(1.0, double(m_budget.used) / double(*m_budget.maxTokens));
}

bool TaskTreeModel::isBudgetExhausted() const
{
    return m_budget.maxTokens && m_budget.used >= *m_budget.maxTokens;
}

QString TaskTreeModel::summaryText() const
{
    if (m_tasks.isEmpty())
        return tr("No task was handed to another Kov in this run.");
    // By label, so that pending and dispatched tasks count as one group; groups in the labels' order.
    QMap<QString, int> counts;
    for (const Delegation &task : m_tasks)
        ++counts[label(task.status)];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(QString::number(it.value()) + u' ' + it.key().toLower());
    return parts.join(u", ");
}

QString TaskTreeModel::stopNotice() const
{
    if (!m_stopRequested)
        return {};
    if (hasActiveTasks())
        return tr("Stop requested. Tasks that are running stop at their next safe point. Work already done stays "
                  "visible.");
    return tr("All tasks have stopped. Work that was already done stays visible.");
}

QCoro::Task<> TaskTreeModel::awaitLoad()
{
    return doLoad(m_scope.token());
}

QCoro::Task<> TaskTreeModel::awaitLoad(CancelToken caller)
{
    const CancelToken owner = m_scope.token();
    CancelSource either;
    const CancelRegistration ownerEnds = owner.onCancel([either]() mutable { either.cancel(); });
    const CancelRegistration callerEnds = caller.onCancel([either]() mutable { either.cancel(); });
    co_await doLoad(either.token());
    // Ended by the caller alone: the model lives on, and must not stay loading.
    if (either.isCancelled() && !owner.isCancelled())
        setIsLoading(false);
}

void TaskTreeModel::reload()
{
    m_scope.spawn(doLoad(m_scope.token()));
}

QCoro::Task<bool> TaskTreeModel::awaitStopAll()
{
    return doStopAll(m_scope.token());
}

void TaskTreeModel::requestStopAll()
{
    m_scope.spawn([](TaskTreeModel *model, CancelToken cancel) -> QCoro::Task<> {
        const bool stopped = co_await model->doStopAll(cancel);
        Q_UNUSED(stopped); // the model's state tells the screen what happened
    }(this, m_scope.token()));
}

void TaskTreeModel::clearError()
{
    setErrorMessage({});
}

QCoro::Task<> TaskTreeModel::doLoad(CancelToken cancel)
{
    // No guard: a refresh while a load runs loads again, and the last to end lowers the flag.
    setIsLoading(true);
    const auto api = m_services.api;
    const Outcome<TaskTree> fetched =
        co_await m_account.session->attempt(sessionCall(api->taskTree(m_rootRunId, cancel)), cancel);
    if (fetched.isCancelled())
        co_return;
    if (fetched) {
        merge(fetched.value());
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(fetched)) {
        setErrorMessage(*text);
    }
    setIsLoading(false);
    setHasLoaded(true);
}

QCoro::Task<bool> TaskTreeModel::doStopAll(CancelToken cancel)
{
    if (!hasActiveTasks() || m_isCancelling)
        co_return false;
    setIsCancelling(true);
    setErrorMessage({});
    const auto api = m_services.api;
    const Outcome<TaskTree> answered =
        co_await m_account.session->attempt(sessionCall(api->cancelTree(m_rootRunId, cancel)), cancel);
    if (answered.isCancelled())
        co_return false;
    if (answered) {
        // Tasks the answer still reports as active stay so until later updates say otherwise.
        merge(answered.value());
        setStopRequested(true);
        setIsCancelling(false);
        co_return true;
    }
    if (const std::optional<QString> text = errorToShow(answered))
        setErrorMessage(*text);
    setIsCancelling(false);
    co_return false;
}

void TaskTreeModel::apply(const Delegation &task)
{
    if (task.rootRunId != m_rootRunId)
        return;
    const std::optional<Delegation> held = this->task(task.id);
    const bool wasTerminal = held && isTerminal(held->status);
    if (upsert(task))
        Q_EMIT tasksChanged();
    // Whether or not this copy was taken: a task reported finished may have changed the budget and its
    // neighbours, so the tree is fetched again.
    if (isTerminal(task.status) && !wasTerminal)
        askRefetch();
}

void TaskTreeModel::askRefetch()
{
    if (m_refetchRunning) {
        m_refetchAgain = true;
        return;
    }
    m_refetchRunning = true;
    m_scope.spawn(refetch(m_scope.token()));
}

QCoro::Task<> TaskTreeModel::refetch(CancelToken cancel)
{
    const auto api = m_services.api;
    do {
        m_refetchAgain = false;
        // Quiet: a failure shows nothing and does not end the session; the next task to end tries again.
        const Outcome<TaskTree> fetched = co_await attempt(api->taskTree(m_rootRunId, cancel), cancel);
        if (fetched.isCancelled())
            co_return; // stopped or gone: stop() lowered the flags
        if (fetched)
            merge(fetched.value());
    } while (m_refetchAgain);
    m_refetchRunning = false;
}

void TaskTreeModel::merge(const TaskTree &tree)
{
    if (tree.rootRunId != m_rootRunId)
        return;
    setBudget(tree.budget);
    bool changed = false;
    for (const Delegation &task : tree.tasks)
        changed = upsert(task) || changed;
    if (changed)
        Q_EMIT tasksChanged();
}

void TaskTreeModel::seed(const Delegation &task)
{
    if (task.rootRunId != m_rootRunId)
        return;
    if (upsert(task))
        Q_EMIT tasksChanged();
}

bool TaskTreeModel::upsert(const Delegation &task)
{
    if (task.rootRunId != m_rootRunId)
        return false;
    const auto held = std::find_if(m_tasks.begin(), m_tasks.end(),
                                   [&task](const Delegation &listed) { return listed.id == task.id; });
    if (held == m_tasks.end()) {
        m_tasks.append(task);
    } else {
        if (*held == task || !task.isNewerOrEqual(*held))
            return false;
        *held = task;
    }
    return true;
}

void TaskTreeModel::stop()
{
    m_scope.cancelAll();
    m_refetchRunning = false;
    m_refetchAgain = false;
    setIsLoading(false);
    setIsCancelling(false);
}

void TaskTreeModel::setBudget(const TaskTreeBudget &budget)
{
    if (m_budget == budget)
        return;
    m_budget = budget;
    Q_EMIT treeChanged();
}

void TaskTreeModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void TaskTreeModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void TaskTreeModel::setIsCancelling(bool value)
{
    if (m_isCancelling == value)
        return;
    m_isCancelling = value;
    Q_EMIT isCancellingChanged();
    Q_EMIT treeChanged(); // canStopAll
}

void TaskTreeModel::setStopRequested(bool value)
{
    if (m_stopRequested == value)
        return;
    m_stopRequested = value;
    Q_EMIT stopRequestedChanged();
    Q_EMIT treeChanged(); // stopNotice, hasConverged
}

void TaskTreeModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_tasktreemodel.cpp"
