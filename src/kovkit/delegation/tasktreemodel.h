#pragma once

// The tree of tasks that one reply (a root run) handed to other Kovs, kept current by live task updates.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/delegation.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class DelegationAPI;

class TaskTreeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString rootRunId READ rootRunId CONSTANT)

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

    // A live update; one of another root run is ignored, an older copy than the one held is dropped.
    void apply(const Delegation &task);
    // A task the store already knew when it made this model; taken as apply() takes it.
    void seed(const Delegation &task);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void tasksChanged();

private:
    void upsert(const Delegation &task);

    AccountContext m_account;
    Services m_services;
    QString m_rootRunId;
    QList<Delegation> m_tasks;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_scope;
};

} // namespace kov
