#pragma once

// One Kov's access: how it may use the account's connections, and which Kovs it may delegate to.

#include "account/accountcontext.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class ConnectionsAPI;
class DelegationAPI;

class KovAccessModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ConnectionsAPI> connections; // required
        std::shared_ptr<DelegationAPI> delegation;   // required
    };

    KovAccessModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovAccessModel() override;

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
