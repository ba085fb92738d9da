#pragma once

// One Kov's grants on the account's GitHub connections: which repositories it may reach through each and
// what it may do there.

#include "account/accountcontext.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class ConnectionsAPI;

class KovGrantsModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ConnectionsAPI> api; // required
    };

    KovGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovGrantsModel() override;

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
