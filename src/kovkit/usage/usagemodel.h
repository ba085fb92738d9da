#pragma once

// The account's usage report of the current or the previous month, with the last report received for each.

#include "account/sessionwatch.h"
#include "core/taskscope.h"
#include "records/usage.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kov {

class ModelsUsageAPI;

class UsageModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ModelsUsageAPI> api;
        // A model id as a row title; the part after the last "/" when not given.
        std::function<QString(const QString &modelId)> modelName;
        // The account session's watch; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    // Loads nothing; shows the current month.
    explicit UsageModel(Services services, QMap<UsagePeriodChoice, UsageSummary> summaries = {},
                        QObject *parent = nullptr);
    ~UsageModel() override;

    // The month on show.
    UsagePeriodChoice period() const { return m_period; }
    // The last summary received for each month.
    QMap<UsagePeriodChoice, UsageSummary> summaries() const { return m_summaries; }
    QString modelName(const QString &modelId) const { return m_services.modelName(modelId); }

    // Cancels every running task; the model stays usable.
    void stop();

private:
    Services m_services;
    UsagePeriodChoice m_period = UsagePeriodChoice::current;
    QMap<UsagePeriodChoice, UsageSummary> m_summaries;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
