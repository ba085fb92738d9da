#pragma once

#include "networking/api/modelsusageapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's model catalogue and usage endpoints, through the one pipeline.
class ModelsUsageEndpoints : public virtual ModelsUsageAPI
{
public:
    explicit ModelsUsageEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<ModelCatalog> models(CancelToken cancel = {}) override;
    QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken cancel = {}) override;
    QCoro::Task<QList<StepUsage>> runUsage(QString runId, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
