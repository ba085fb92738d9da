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

} // namespace kov
