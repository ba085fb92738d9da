#pragma once

// The heading of an approval card: who asks, what it wants to do, and where the approval belongs to a task
// that one Kov handed to another, a note that says so.

#include "records/approval.h"
#include "records/delegation.h"

#include <QString>

#include <optional>

namespace kov {

struct ApprovalHeader
{
    QString askerName;
    QString title;          // "Researcher wants to create an issue in acme/site"
    QString delegationNote; // empty when the approval belongs to no delegated task
    bool isDelegated = false;

    // `askerName`: the approval's Kov's name; `task`: the delegated task whose run or conversation raised the
    // approval; `parentName`: the name of the Kov that sent that task; `looksDelegated`: the approval is
    // known to be delegated though neither a task nor the approval's own task details are at hand;
    // `mcpToolTitle`: for an MCP tool, the tool's title (its name when it has none).
    static ApprovalHeader make(const Approval &approval, const std::optional<QString> &askerName,
                               const std::optional<Delegation> &task, const std::optional<QString> &parentName,
                               bool looksDelegated, const std::optional<QString> &mcpToolTitle);

    friend bool operator==(const ApprovalHeader &, const ApprovalHeader &) = default;
};

} // namespace kov
