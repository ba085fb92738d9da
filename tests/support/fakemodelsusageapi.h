#pragma once

#include "fakeapi.h"
#include "networking/api/modelsusageapi.h"

namespace kov::test {

// runUsage is scripted with the list itself.
class FakeModelsUsageAPI : public virtual ModelsUsageAPI, public FakeAPIBase
{
public:
    QCoro::Task<ModelCatalog> models(CancelToken cancel = {}) override
    {
        return reply<ModelCatalog>(QStringLiteral("models"), {}, cancel);
    }
    QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken cancel = {}) override
    {
        return reply<UsageSummary>(QStringLiteral("usage"), {{QStringLiteral("period"), arg(period)}}, cancel);
    }
    QCoro::Task<QList<StepUsage>> runUsage(QString runId, CancelToken cancel = {}) override
    {
        return reply<QList<StepUsage>>(QStringLiteral("runUsage"), {{QStringLiteral("runId"), runId}}, cancel);
    }
};

} // namespace kov::test
