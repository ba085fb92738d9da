#include "records/run.h"

namespace kov {

template <>
struct Fields<Usage>
{
    static constexpr auto list = std::tuple{
        required("inputTokens", &Usage::inputTokens),
        required("outputTokens", &Usage::outputTokens),
    };
};
KOV_DEFINE_RECORD(Usage);

template <>
struct Fields<Run>
{
    static constexpr auto list = std::tuple{
        required("id", &Run::id),
        required("conversationId", &Run::conversationId),
        required("status", &Run::status),
        required("operationId", &Run::operationId),
        required("kovConfigVersion", &Run::kovConfigVersion),
        required("model", &Run::model),
        optional("usage", &Run::usage),
        optional("failureCategory", &Run::failureCategory),
        required("createdAt", &Run::createdAt),
        optional("finishedAt", &Run::finishedAt),
        optional("queuedAt", &Run::queuedAt),
        optional("startedAt", &Run::startedAt),
        optional("cancellationRequestedAt", &Run::cancellationRequestedAt),
        optional("heartbeatAt", &Run::heartbeatAt),
        optional("recoveryAttempts", &Run::recoveryAttempts),
        optional("retryOfRunId", &Run::retryOfRunId),
        optional("models", &Run::models),
    };
};
KOV_DEFINE_RECORD(Run);

int rank(RunStatus status)
{
    switch (status) {
    case RunStatus::queued: return 0;
    case RunStatus::accepted: return 1;
    case RunStatus::running:
    case RunStatus::awaitingApproval: return 2;
    case RunStatus::cancelling: return 3;
    case RunStatus::completed:
    case RunStatus::failed:
    case RunStatus::cancelled:
    case RunStatus::interrupted: return 4;
    case RunStatus::unknown: break;
    }
    return -1;
}

} // namespace kov
