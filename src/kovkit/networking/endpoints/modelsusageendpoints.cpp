#include "networking/endpoints/modelsusageendpoints.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The steps of a run usage answer. A free coroutine, so that it holds only the pipeline's call and not the
// endpoints object, which the caller may let go once the call has started.
QCoro::Task<QList<StepUsage>> stepsOf(QCoro::Task<RunUsageResponse> answer)
{
    RunUsageResponse response = co_await std::move(answer);
    co_return std::move(response.steps);
}

} // namespace

QCoro::Task<ModelCatalog> ModelsUsageEndpoints::models(CancelToken cancel)
{
    return m_pipeline->request<ModelCatalog>(u"GET"_s, u"/models"_s, {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<UsageSummary> ModelsUsageEndpoints::usage(UsagePeriodChoice period, CancelToken cancel)
{
    return m_pipeline->request<UsageSummary>(u"GET"_s, u"/me/usage"_s, {{u"period"_s, wireText(period)}}, NoBody{},
                                             true, true, std::move(cancel));
}

QCoro::Task<QList<StepUsage>> ModelsUsageEndpoints::runUsage(QString runId, CancelToken cancel)
{
    return stepsOf(m_pipeline->request<RunUsageResponse>(u"GET"_s, u"/runs/"_s + pathSegment(runId) + u"/usage"_s, {},
                                                         NoBody{}, true, true, std::move(cancel)));
}

} // namespace kov
