#pragma once

// One tool call of a reply, as the work log shows it.

#include "core/coding.h"

#include <QString>

#include <optional>

namespace kov {

// The waiting state is written "awaiting_approval" here, as for runs; actions write "awaitingApproval".
enum class ToolCallStatus { running, succeeded, failed, declined, awaitingApproval, unknown };
template <>
struct EnumTraits<ToolCallStatus>
{
    static constexpr std::array cases{
        WireCase{ToolCallStatus::running, "running"},
        WireCase{ToolCallStatus::succeeded, "succeeded"},
        WireCase{ToolCallStatus::failed, "failed"},
        WireCase{ToolCallStatus::declined, "declined"},
        WireCase{ToolCallStatus::awaitingApproval, "awaiting_approval"},
        WireCase{ToolCallStatus::unknown, "unknown"},
    };
    static constexpr ToolCallStatus fallback = ToolCallStatus::unknown;
};

// How far along a call is: a copy that ranks lower is older and never replaces one that ranks higher.
// Unknown is -1.
int rank(ToolCallStatus status);

struct ToolCallSummary
{
    QString id;
    QString tool; // for an MCP tool, its qualified name
    std::optional<QString> accountLabel;
    std::optional<QString> target;
    ToolCallStatus status = ToolCallStatus::unknown;
    std::optional<QString> summary;
    std::optional<QString> actionId;   // the Action of a write
    std::optional<QString> approvalId; // the Approval the call needs or needed
    friend bool operator==(const ToolCallSummary &, const ToolCallSummary &) = default;
};
KOV_DECLARE_RECORD(ToolCallSummary);

} // namespace kov
