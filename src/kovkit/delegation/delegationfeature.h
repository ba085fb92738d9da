#pragma once

// Delegation for one signed-in account: the tasks its Kovs delegate (with their trees and details), and the
// model of a Kov's delegation settings.

#include "account/accountcontext.h"
#include "delegation/approvalheader.h"
#include "records/approval.h"
#include "records/delegation.h"
#include "records/mcpconnection.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class DelegationAPI;
class FilesAPI;
class DelegationsModel;
class KovDelegationModel;
class TaskDetailModel;
class TaskTreeModel;
struct Kov;

class DelegationFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("delegation/delegationsmodel.h")
    Q_PROPERTY(kov::DelegationsModel *delegations READ delegations CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
        std::shared_ptr<FilesAPI> files;
        // The pending approvals a task's own run or conversation raised.
        std::function<QList<Approval>(const Delegation &task)> pendingApprovals;
        // An MCP connection's server name, when known.
        std::function<std::optional<QString>(const QString &connectionId)> mcpServerName;
        // The tool an MCP call names ("server__tool"), as its connection lists it, when known.
        std::function<std::optional<McpTool>(const QString &connectionId, const QString &tool)> mcpTool;
    };

    DelegationFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~DelegationFeature() override;

    DelegationsModel *delegations() const { return m_delegations; }

    // A new model for one screen; the caller owns it.
    KovDelegationModel *makeKovDelegation(const Kov &kov);

    // The heading of an approval's card: the Kov that asks, the delegated task whose run or conversation
    // raised it (and the Kov that sent that task), and an MCP call's tool by its title.
    ApprovalHeader approvalHeader(const Approval &approval) const;

    // The account ended: the delegated tasks are forgotten and the model stops.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    DelegationsModel *m_delegations = nullptr;
};

} // namespace kov
