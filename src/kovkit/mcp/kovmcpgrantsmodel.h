#pragma once

// The MCP tools one Kov may use, server by server, and how it may use each.

#include "account/accountcontext.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class McpAPI;

class KovMcpGrantsModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<McpAPI> api; // required
    };

    KovMcpGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovMcpGrantsModel() override;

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
