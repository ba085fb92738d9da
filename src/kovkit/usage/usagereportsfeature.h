#pragma once

// Usage for one signed-in account: the account's usage by period.

#include "account/accountcontext.h"

#include <QObject>
#include <QString>
#include <functional>

#include <memory>

namespace kov {

class ModelsUsageAPI;
class UsageModel;

class UsageReportsFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("usage/usagemodel.h")
    Q_PROPERTY(kov::UsageModel *usage READ usage CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<ModelsUsageAPI> api;
        // A model id as shown; the short form of the id when not given.
        std::function<QString(const QString &modelId)> modelName;
    };

    UsageReportsFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~UsageReportsFeature() override;

    UsageModel *usage() const { return m_usage; }

    // The account ended: the feature's models stop.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    UsageModel *m_usage = nullptr;
};

} // namespace kov
