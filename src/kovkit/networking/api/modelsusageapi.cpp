#include "networking/api/modelsusageapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<ModelCatalog> ModelsUsageAPI::models(CancelToken)
{
    return unimplementedOperation<ModelCatalog>();
}

QCoro::Task<UsageSummary> ModelsUsageAPI::usage(UsagePeriodChoice, CancelToken)
{
    return unimplementedOperation<UsageSummary>();
}

QCoro::Task<QList<StepUsage>> ModelsUsageAPI::runUsage(QString, CancelToken)
{
    return unimplementedOperation<QList<StepUsage>>();
}

} // namespace kov
