#pragma once

#include "networking/endpoints/approvalsendpoints.h"
#include "networking/endpoints/connectionsendpoints.h"
#include "networking/endpoints/delegationendpoints.h"
#include "networking/endpoints/filesendpoints.h"
#include "networking/endpoints/groupsendpoints.h"
#include "networking/endpoints/kovendpoints.h"
#include "networking/endpoints/mcpendpoints.h"
#include "networking/endpoints/modelsusageendpoints.h"
#include "networking/endpoints/readendpoints.h"
#include "networking/endpoints/scheduleendpoints.h"
#include "networking/endpoints/signinendpoints.h"
#include "networking/endpoints/skillsmemoryendpoints.h"
#include "networking/requestpipeline.h"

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
class APIClient final : private detail::PipelineHolder,
                        public KovEndpoints,
                        public ApprovalsEndpoints,
                        public ConnectionsEndpoints,
                        public DelegationEndpoints,
                        public FilesEndpoints,
                        public GroupsEndpoints,
                        public McpEndpoints,
                        public ModelsUsageEndpoints,
                        public ReadEndpoints,
                        public ScheduleEndpoints,
                        public SignInEndpoints,
                        public SkillsMemoryEndpoints
{
public:
    APIClient(QUrl baseURL, std::shared_ptr<HTTPTransport> transport, RequestPipeline::TokenProvider tokenProvider,
              int maxAttempts = 3, RequestPipeline::RetryDelay retryDelay = {});
};

} // namespace kov
