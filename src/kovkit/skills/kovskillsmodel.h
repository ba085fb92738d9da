#pragma once

// The skills assigned to one Kov.

#include "account/accountcontext.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kov {

class SkillsMemoryAPI;

class KovSkillsModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    KovSkillsModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovSkillsModel() override;

    QString kovId() const { return m_kovId; }

    // Called after the Kov's skill assignment changed.
    std::function<void()> onChanged;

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
