#include "networking/apiclient.h"

namespace kov {

APIClient::APIClient(QUrl baseURL, std::shared_ptr<HTTPTransport> transport,
                     RequestPipeline::TokenProvider tokenProvider, int maxAttempts,
                     RequestPipeline::RetryDelay retryDelay)
    : PipelineHolder{RequestPipeline(std::move(baseURL), std::move(transport), std::move(tokenProvider), maxAttempts,
                                     std::move(retryDelay))}
    , KovEndpoints(pipeline)
    , ApprovalsEndpoints(pipeline)
    , ConnectionsEndpoints(pipeline)
    , DelegationEndpoints(pipeline)
    , FilesEndpoints(pipeline)
    , GroupsEndpoints(pipeline)
    , McpEndpoints(pipeline)
    , ModelsUsageEndpoints(pipeline)
    , ReadEndpoints(pipeline)
    , ScheduleEndpoints(pipeline)
    , SignInEndpoints(pipeline)
    , SkillsMemoryEndpoints(pipeline)
{}

} // namespace kov
