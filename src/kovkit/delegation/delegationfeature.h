#pragma once

// Delegation for one signed-in account: the tasks its Kovs delegate (with their trees and details), and the
// model of a Kov's delegation settings.

#include "account/accountcontext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class DelegationAPI;
class DelegationsModel;
class KovDelegationModel;
class TaskDetailModel;
class TaskTreeModel;
struct Kov;

class DelegationFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("delegation/delegationsmodel.h")
    Q_PROPERTY(kov::DelegationsModel *delegations READ delegations CONSTANT)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
    };

    DelegationFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~DelegationFeature() override;

    DelegationsModel *delegations() const { return m_delegations; }

    // A new model for one screen; the caller owns it.
    KovDelegationModel *makeKovDelegation(const Kov &kov);

    // The account ended: the delegated tasks are forgotten and the model stops.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    DelegationsModel *m_delegations = nullptr;
};

} // namespace kov
