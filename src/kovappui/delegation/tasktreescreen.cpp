#include "tasktreescreen.h"

#include "delegation/delegationblockpresentation.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/tasktreemodel.h"
#include "shell/panelrouter.h"
#include "theme/theme.h"

namespace kov {

using namespace Qt::StringLiterals;

TaskTreeScreen::TaskTreeScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new TaskTreeRowListModel(this))
{}

TaskTreeScreen::~TaskTreeScreen() = default;

TaskTreeModel *TaskTreeScreen::model() const
{
    return m_model;
}

void TaskTreeScreen::open(DelegationFeature *feature, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || shown->kind() != InspectorPanel::Kind::TaskTree)
        return;
    DelegationsModel *tasks = feature->delegations();
    TaskTreeModel *tree = tasks->tree(shown->key());
    if (!tree)
        return;
    show(tree, panels, shown->kovId());
    // Loads the tree and keeps its tasks for the account's cards too. The load is this panel's: closing the
    // panel ends it.
    m_tasks.spawn(tasks->awaitLoadTree(shown->key(), m_tasks.token()));
}

void TaskTreeScreen::show(TaskTreeModel *model, PanelRouter *panels, const QString &kovId)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_model = model;
    m_panels = panels;
    m_kovId = kovId;
    if (m_model) {
        const auto update = [this] { refresh(); };
        m_connections.append(connect(m_model, &TaskTreeModel::treeChanged, this, update));
        m_connections.append(connect(m_model, &TaskTreeModel::tasksChanged, this, update));
        m_connections.append(connect(m_model, &TaskTreeModel::hasLoadedChanged, this, update));
        m_connections.append(connect(m_model, &TaskTreeModel::isCancellingChanged, this, update));
    }
    Q_EMIT modelChanged();
    refresh();
}

void TaskTreeScreen::refresh()
{
    QList<TaskTreeRow> rows;
    if (m_model) {
        const QList<TaskTreeNode> nodes = m_model->rows();
        rows.reserve(nodes.size());
        for (const TaskTreeNode &node : nodes)
            rows.append(TaskTreeRow::make(node, m_model->kovName(node.task.recipientKovId),
                                          m_model->kovName(node.task.senderKovId)));
    }
    m_rows->store().replaceAll(std::move(rows));
    Q_EMIT changed();
}

bool TaskTreeScreen::showsEmpty() const
{
    return m_model && m_model->hasLoaded() && m_model->tasks().isEmpty();
}

int TaskTreeScreen::barStyle() const
{
    return m_model && m_model->hasActiveTasks() ? BarStyle::Running : BarStyle::Done;
}

QString TaskTreeScreen::stopTitle() const
{
    return m_model && m_model->isCancelling() ? tr("Stopping…") : tr("Stop all");
}

QString TaskTreeScreen::openHint()
{
    return DelegationBlockPresentation::openHint();
}

void TaskTreeScreen::reload()
{
    if (m_model)
        m_tasks.spawn(m_model->awaitLoad(m_tasks.token()));
}

void TaskTreeScreen::openTask(const QString &taskId)
{
    if (m_panels && !taskId.isEmpty())
        m_panels->push(InspectorPanel::make(InspectorPanel::Kind::Task, {.key = taskId, .kovId = m_kovId}));
}

void TaskTreeScreen::askToStop()
{
    if (m_model && m_model->canStopAll())
        setConfirmsStop(true);
}

void TaskTreeScreen::confirmStop()
{
    setConfirmsStop(false);
    if (m_model && m_model->canStopAll())
        m_model->requestStopAll();
}

void TaskTreeScreen::keepRunning()
{
    setConfirmsStop(false);
}

void TaskTreeScreen::setConfirmsStop(bool value)
{
    if (m_confirmsStop == value)
        return;
    m_confirmsStop = value;
    Q_EMIT confirmsStopChanged();
}

} // namespace kov

#include "moc_tasktreescreen.cpp"
