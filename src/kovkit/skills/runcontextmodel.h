#pragma once

// What one run used: its skill, memories, files and steps.

#include "account/sessionwatch.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kov {

class SkillsMemoryAPI;

class RunContextModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
        // A model id as shown; the part after the last "/" when not given.
        std::function<QString(const QString &modelId)> modelName;
        // The account session's watch; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    RunContextModel(Services services, QString runId, QString kovId, QObject *parent = nullptr);
    ~RunContextModel() override;

    QString runId() const { return m_runId; }
    QString kovId() const { return m_kovId; }
    QString modelName(const QString &modelId) const { return m_services.modelName(modelId); }

    // Cancels every running task; the model stays usable.
    void stop();

private:
    Services m_services;
    QString m_runId;
    QString m_kovId;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
