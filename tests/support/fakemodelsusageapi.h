#pragma once

#include "fakeapi.h"
#include "networking/api/modelsusageapi.h"

namespace kov::test {

// runUsage is scripted with the list itself.
class FakeModelsUsageAPI : public virtual ModelsUsageAPI, public FakeAPIBase
{
public:
    QCoro::Task<ModelCatalog> models(CancelToken = {}) override
    {
        return reply<ModelCatalog>(QStringLiteral("models"), {});
    }
    QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken = {}) override
    {
        return reply<UsageSummary>(QStringLiteral("usage"), {{QStringLiteral("period"), arg(period)}});
    }
    QCoro::Task<QList<StepUsage>> runUsage(QString runId, CancelToken = {}) override
    {
        return reply<QList<StepUsage>>(QStringLiteral("runUsage"), {{QStringLiteral("runId"), runId}});
    }
};

} // namespace kov::test
