#pragma once

#include "networking/endpoints/kovendpoints.h"
#include "networking/requestpipeline.h"

// Each family's header of this layer (a path, which spaces would break).
// clang-format off
#define KOVS_FAMILY_HEADER(name) KOVS_STRINGIFY(networking/endpoints/name##endpoints.h)
// clang-format on
#include "networking/api/servicefamilies.h"
#undef KOVS_FAMILY_HEADER

namespace kov {

namespace detail {
// Holds the pipeline in a base listed before the endpoints, so that it is built before any of them.
struct PipelineHolder
{
    RequestPipeline pipeline;
};
} // namespace detail

// The one client of the service: every operation of every family, all through one request pipeline.
// Models receive it as the narrowest family they need (FilesAPI, ScheduleAPI, …) or as KovAPI.
#define KOVS_FAMILY_ENDPOINTS(Name) , public Name##Endpoints
class APIClient final : private detail::PipelineHolder, public KovEndpoints KOVS_SERVICE_FAMILIES(KOVS_FAMILY_ENDPOINTS)
{
public:
    APIClient(QUrl baseURL, std::shared_ptr<HTTPTransport> transport, RequestPipeline::TokenProvider tokenProvider,
              int maxAttempts = 3, RequestPipeline::RetryDelay retryDelay = {});
};

#undef KOVS_FAMILY_ENDPOINTS

} // namespace kov
