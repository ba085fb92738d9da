#include "records/toolcall.h"

namespace kov {

template <>
struct Fields<ToolCallSummary>
{
    static constexpr auto list = std::tuple{
        required("id", &ToolCallSummary::id),
        required("tool", &ToolCallSummary::tool),
        optional("accountLabel", &ToolCallSummary::accountLabel),
        optional("target", &ToolCallSummary::target),
        required("status", &ToolCallSummary::status),
        optional("summary", &ToolCallSummary::summary),
        optional("actionId", &ToolCallSummary::actionId),
        optional("approvalId", &ToolCallSummary::approvalId),
    };
};
KOV_DEFINE_RECORD(ToolCallSummary);

int rank(ToolCallStatus status)
{
    switch (status) {
    case ToolCallStatus::running: return 0;
    case ToolCallStatus::awaitingApproval: return 1;
    case ToolCallStatus::succeeded:
    case ToolCallStatus::failed:
    case ToolCallStatus::declined: return 2;
    case ToolCallStatus::unknown: break;
    }
    return -1;
}

} // namespace kov
