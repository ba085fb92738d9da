#pragma once

// One delegated task for its detail panel, kept current by live task updates.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/delegation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class DelegationAPI;

class TaskDetailModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString taskId READ taskId CONSTANT)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
    };

    // `initial`: the copy of the task known so far, if any. Fetches nothing.
    TaskDetailModel(AccountContext context, Services services, QString taskId, std::optional<Delegation> initial,
                    QObject *parent = nullptr);
    ~TaskDetailModel() override;

    QString taskId() const { return m_taskId; }
    // The newest copy known.
    std::optional<Delegation> task() const { return m_task; }

    // A live update: taken unless it is of another task or older than the copy held. True when the status
    // shown changed (a first copy counts as a change).
    bool apply(const Delegation &task);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void taskChanged();

private:
    AccountContext m_account;
    Services m_services;
    QString m_taskId;
    std::optional<Delegation> m_task;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_scope;
};

} // namespace kov
