#pragma once

#include "fakeapi.h"
#include "stubmodelsusageapi.h"

namespace kov::test {

// runUsage is scripted with the list itself.
class FakeModelsUsageAPI : public virtual StubModelsUsageAPI, public FakeAPIBase
{
public:
    ~FakeModelsUsageAPI() override;

    QCoro::Task<ModelCatalog> models(CancelToken cancel = {}) override;
    QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken cancel = {}) override;
    QCoro::Task<QList<StepUsage>> runUsage(QString runId, CancelToken cancel = {}) override;
};

} // namespace kov::test
