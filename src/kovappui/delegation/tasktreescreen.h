#pragma once

// The task tree panel of one reply's run: every task its Kovs handed out, indented by level, the budget they
// share, the count by state, and "Stop all", which asks once before it stops the run and every task under it.

#include "core/taskscope.h"
#include "delegation/tasktreerowlistmodel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("delegation/delegationfeature.h")
Q_MOC_INCLUDE("delegation/tasktreemodel.h")
Q_MOC_INCLUDE("shell/panelrouter.h")

namespace kov {

class DelegationFeature;
class PanelRouter;
class TaskTreeModel;
struct TaskTreeNode;

class TaskTreeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::TaskTreeModel *model READ model NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::TaskTreeRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY changed FINAL)
    Q_PROPERTY(int barStyle READ barStyle NOTIFY changed FINAL)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool confirmsStop READ confirmsStop NOTIFY confirmsStopChanged FINAL)
    Q_PROPERTY(QString budgetHeader READ budgetHeader CONSTANT FINAL)
    Q_PROPERTY(QString budgetBarLabel READ budgetBarLabel CONSTANT FINAL)
    Q_PROPERTY(QString exhaustedText READ exhaustedText CONSTANT FINAL)
    Q_PROPERTY(QString tasksHeader READ tasksHeader CONSTANT FINAL)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT FINAL)
    Q_PROPERTY(QString stopHint READ stopHint CONSTANT FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle CONSTANT FINAL)
    Q_PROPERTY(QString confirmMessage READ confirmMessage CONSTANT FINAL)
    Q_PROPERTY(QString confirmStopText READ confirmStopText CONSTANT FINAL)
    Q_PROPERTY(QString keepRunningText READ keepRunningText CONSTANT FINAL)
    Q_PROPERTY(QString openHint READ openHint CONSTANT FINAL)

public:
    explicit TaskTreeScreen(QObject *parent = nullptr);
    ~TaskTreeScreen() override;

    // The tree of the shown task-tree panel's run, loaded and merged into the account's delegated tasks.
    Q_INVOKABLE void open(kov::DelegationFeature *feature, kov::PanelRouter *panels);
    // A tree made elsewhere (scenes, tests), shown as it is; `panels` opens its tasks.
    Q_INVOKABLE void show(kov::TaskTreeModel *model, kov::PanelRouter *panels = nullptr, const QString &kovId = {});

    TaskTreeModel *model() const;
    TaskTreeRowListModel *rows() const { return m_rows; }
    bool showsEmpty() const;
    int barStyle() const; // a BarStyle::Style: running while a task is active
    QString stopTitle() const;
    bool confirmsStop() const { return m_confirmsStop; }

    static QString budgetHeader() { return tr("Budget for the whole run"); }
    static QString budgetBarLabel() { return tr("Budget used"); }
    static QString exhaustedText() { return tr("The budget is used up. No new task starts."); }
    static QString tasksHeader() { return tr("Tasks"); }
    static QString emptyText() { return tr("No task was handed to another Kov in this run."); }
    static QString stopHint() { return tr("Stops this run and every task under it"); }
    static QString confirmTitle() { return tr("Stop all tasks?"); }
    static QString confirmMessage()
    {
        return tr("This stops the run and every task under it. Tasks that are running stop at their next safe "
                  "point. Work that was already done stays visible.");
    }
    static QString confirmStopText() { return tr("Stop all"); }
    static QString keepRunningText() { return tr("Keep running"); }
    static QString openHint();

    // The refresh key: the tree again, as this panel's load.
    Q_INVOKABLE void reload();
    // A row pressed: the task's panel on top of the tree.
    Q_INVOKABLE void openTask(const QString &taskId);
    // "Stop all" asks first; nothing while the tree cannot be stopped.
    Q_INVOKABLE void askToStop();
    // The confirmation's "Stop all": one stop request, and none while one runs or nothing is active.
    Q_INVOKABLE void confirmStop();
    // "Keep running" or the confirmation dismissed.
    Q_INVOKABLE void keepRunning();

Q_SIGNALS:
    void modelChanged();
    void changed();
    void confirmsStopChanged();

private:
    void refresh();
    void setConfirmsStop(bool value);

    QPointer<TaskTreeModel> m_model;
    QPointer<PanelRouter> m_panels;
    QString m_kovId;
    QList<QMetaObject::Connection> m_connections;
    TaskTreeRowListModel *m_rows;
    bool m_confirmsStop = false;
    // Last: its end cancels the loads this panel started (a stop request runs on in the tree's own scope).
    TaskScope m_tasks;
};

} // namespace kov
