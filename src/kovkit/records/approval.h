#pragma once

// Approvals: writes that a Kov's run proposes through a connection and that wait for the user.

#include "core/coding.h"
#include "core/jsonvalue.h"
#include "records/mcpconnection.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kov {

enum class ApprovalStatus { pending, approved, rejected, expired, invalidated, unknown };
template <>
struct EnumTraits<ApprovalStatus>
{
    static constexpr std::array cases{
        WireCase{ApprovalStatus::pending, "pending"},         WireCase{ApprovalStatus::approved, "approved"},
        WireCase{ApprovalStatus::rejected, "rejected"},       WireCase{ApprovalStatus::expired, "expired"},
        WireCase{ApprovalStatus::invalidated, "invalidated"}, WireCase{ApprovalStatus::unknown, "unknown"},
    };
    static constexpr ApprovalStatus fallback = ApprovalStatus::unknown;
};

// The user's answer; only the client sends it, so any other text fails.
enum class ApprovalDecision { approve, reject };
template <>
struct EnumTraits<ApprovalDecision>
{
    static constexpr std::array cases{WireCase{ApprovalDecision::approve, "approve"},
                                      WireCase{ApprovalDecision::reject, "reject"}};
};

// The delegated task whose run raised an approval.
struct ApprovalTask
{
    QString taskId;
    QString recipientKovId; // the Kov doing the task; its run proposed the write
    QString recipientName;
    QString senderKovId; // the approval counts for this Kov (badge, pending list), not for the approval's kovId
    QString senderName;
    QString parentRunId;
    friend bool operator==(const ApprovalTask &, const ApprovalTask &) = default;
};
KOV_DECLARE_RECORD(ApprovalTask);

// The editable content of an issue-creating approval. No JSON form.
struct IssueDraft
{
    QString repository;
    QString title;
    QString body;
    friend bool operator==(const IssueDraft &, const IssueDraft &) = default;
};

// One proposed write and its state.
struct Approval
{
    QString id;
    QString actionId; // the Action that carries the write out once approved
    QString runId;
    QString kovId;
    QString conversationId;
    QString connectionId;
    QString tool; // "create_issue", or an MCP tool's qualified name
    std::optional<QString> target;
    QMap<QString, JSONValue> inputs;
    QString inputsDigest; // the service's; carried and compared, never computed here
    qint64 version = 0;
    ApprovalStatus status = ApprovalStatus::unknown;
    QDateTime expiresAt;
    std::optional<QDateTime> decidedAt;
    std::optional<QString> decidedBy;
    std::optional<ApprovalTask> task;
    std::optional<McpToolAnnotations> annotations;

    // Whether this copy may replace `other` of the same approval: a higher version wins; at one version
    // a settled copy is never replaced by a pending one.
    bool isNewerOrEqual(const Approval &other) const;
    // Pending and lapsed at or before `moment`.
    bool isExpired(const QDateTime &moment) const;
    // Only for "create_issue".
    std::optional<IssueDraft> issueDraft() const;
    // The inputs with "title" and "body" set to the edited texts, every other entry kept.
    QMap<QString, JSONValue> inputsWith(const QString &title, const QString &body) const;

    friend bool operator==(const Approval &, const Approval &) = default;
};
KOV_DECLARE_RECORD(Approval);

// The pending approvals; one bad approval fails the whole answer.
struct ApprovalsResponse
{
    QList<Approval> approvals;
    friend bool operator==(const ApprovalsResponse &, const ApprovalsResponse &) = default;
};
KOV_DECLARE_RECORD(ApprovalsResponse);

} // namespace kov
