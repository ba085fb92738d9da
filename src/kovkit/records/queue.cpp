#include "records/queue.h"

namespace kov {

template <>
struct Fields<Receipt>
{
    static constexpr auto list = std::tuple{
        required("operationId", &Receipt::operationId),
        required("submissionId", &Receipt::submissionId),
        optional("runId", &Receipt::runId),
        required("status", &Receipt::status),
        optional("queuePosition", &Receipt::queuePosition),
        optional("message", &Receipt::message),
    };
};
KOV_DEFINE_RECORD(Receipt);

template <>
struct Fields<Submission>
{
    static constexpr auto list = std::tuple{
        required("id", &Submission::id),
        required("conversationId", &Submission::conversationId),
        required("operationId", &Submission::operationId),
        required("content", &Submission::content),
        required("status", &Submission::status),
        optional("runId", &Submission::runId),
        required("queuedAt", &Submission::queuedAt),
    };
};
KOV_DEFINE_RECORD(Submission);

template <>
struct Fields<Steer>
{
    static constexpr auto list = std::tuple{
        required("id", &Steer::id),
        required("runId", &Steer::runId),
        required("operationId", &Steer::operationId),
        required("content", &Steer::content),
        required("status", &Steer::status),
        required("createdAt", &Steer::createdAt),
        optional("appliedAt", &Steer::appliedAt),
    };
};
KOV_DEFINE_RECORD(Steer);

template <>
struct Fields<SnapshotConversation>
{
    static constexpr auto list = std::tuple{
        required("id", &SnapshotConversation::id),
        required("kovId", &SnapshotConversation::kovId),
    };
};
KOV_DEFINE_RECORD(SnapshotConversation);

template <>
struct Fields<Snapshot>
{
    static constexpr auto list = std::tuple{
        required("conversation", &Snapshot::conversation),
        required("lastSequence", &Snapshot::lastSequence),
        optional("activeRun", &Snapshot::activeRun),
        optional("activeText", &Snapshot::activeText),
        required("queued", &Snapshot::queued),
        required("pendingSteers", &Snapshot::pendingSteers),
        required("recentMessages", &Snapshot::recentMessages),
    };
};
KOV_DEFINE_RECORD(Snapshot);

} // namespace kov
