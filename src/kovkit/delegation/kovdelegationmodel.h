#pragma once

// One Kov's delegation settings: whether it may hand tasks to other Kovs, and to which.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/account.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kov {

class DelegationAPI;

class KovDelegationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kovId READ kovId CONSTANT)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
    };

    // The recipients offered are the context's Kovs as they are now, asked afresh on every use.
    KovDelegationModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovDelegationModel() override;

    QString kovId() const { return m_kovId; }

    // Cancels every running task; the model stays usable.
    void stop();

private:
    AccountContext m_account;
    Services m_services;
    QString m_kovId;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
