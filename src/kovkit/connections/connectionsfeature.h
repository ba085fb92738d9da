#pragma once

// Connections for one signed-in account: its GitHub accounts and the approvals its Kovs wait for, and the
// models a Kov's access screen asks for (its GitHub grants, its access overview).

#include "account/accountcontext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class ApprovalsAPI;
class ApprovalsModel;
class ConnectionsAPI;
class ConnectionsModel;
class DelegationAPI;
class KovAccessModel;
class KovGrantsModel;
class WebAuthenticator;
struct Kov;

class ConnectionsFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("connections/approvalsmodel.h")
    Q_MOC_INCLUDE("connections/connectionsmodel.h")
    Q_PROPERTY(kov::ConnectionsModel *connections READ connections CONSTANT FINAL)
    Q_PROPERTY(kov::ApprovalsModel *approvals READ approvals CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<ConnectionsAPI> connections;
        std::shared_ptr<ApprovalsAPI> approvals;
        std::shared_ptr<DelegationAPI> delegation;       // a Kov's access overview
        std::shared_ptr<WebAuthenticator> authenticator; // opens GitHub's page
        QString callbackScheme;                          // the scheme on which the page comes back
    };

    ConnectionsFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~ConnectionsFeature() override;

    ConnectionsModel *connections() const { return m_connections; }
    ApprovalsModel *approvals() const { return m_approvals; }

    // New models for one screen; the caller owns each.
    KovGrantsModel *makeKovGrants(const Kov &kov);
    KovAccessModel *makeKovAccess(const Kov &kov);

    // The account ended: approval polling ends and the models stop.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    ConnectionsModel *m_connections = nullptr;
    ApprovalsModel *m_approvals = nullptr;
};

} // namespace kov
