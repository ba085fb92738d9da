#include "networking/apiclient.h"

// Every family's endpoints share the one pipeline.
#define KOVS_FAMILY_ENDPOINTS_OF(Name) , Name##Endpoints(pipeline)

namespace kov {

APIClient::APIClient(QUrl baseURL, std::shared_ptr<HTTPTransport> transport,
                     RequestPipeline::TokenProvider tokenProvider, int maxAttempts,
                     RequestPipeline::RetryDelay retryDelay)
    : PipelineHolder{RequestPipeline(std::move(baseURL), std::move(transport), std::move(tokenProvider), maxAttempts,
                                     std::move(retryDelay))}
    , KovEndpoints(pipeline) KOVS_SERVICE_FAMILIES(KOVS_FAMILY_ENDPOINTS_OF)
{}

} // namespace kov
