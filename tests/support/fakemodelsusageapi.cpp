#include "fakemodelsusageapi.h"

namespace kov::test {

FakeModelsUsageAPI::~FakeModelsUsageAPI() = default;

QCoro::Task<ModelCatalog> FakeModelsUsageAPI::models(CancelToken cancel)
{
    return reply<ModelCatalog>(QStringLiteral("models"), {}, cancel);
}

QCoro::Task<UsageSummary> FakeModelsUsageAPI::usage(UsagePeriodChoice period, CancelToken cancel)
{
    return reply<UsageSummary>(QStringLiteral("usage"), {{QStringLiteral("period"), arg(period)}}, cancel);
}

QCoro::Task<QList<StepUsage>> FakeModelsUsageAPI::runUsage(QString runId, CancelToken cancel)
{
    return reply<QList<StepUsage>>(QStringLiteral("runUsage"), {{QStringLiteral("runId"), runId}}, cancel);
}

} // namespace kov::test
