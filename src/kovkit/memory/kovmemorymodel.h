#pragma once

// The memory of one Kov: its records and whether it remembers.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "networking/operationid.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class SkillsMemoryAPI;

class KovMemoryModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    KovMemoryModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovMemoryModel() override;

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
