#pragma once

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// Where a delegated task stands. Statuses the client does not know yet are kept and written back.
enum class DelegationStatusCase {
    pending,
    dispatched,
    running,
    awaitingApproval,
    done,
    failed,
    blocked,
    cancelled,
    timedOut,
    other
};
template <>
struct EnumTraits<DelegationStatusCase>
{
    static constexpr std::array cases{WireCase{DelegationStatusCase::pending, "pending"},
                                      WireCase{DelegationStatusCase::dispatched, "dispatched"},
                                      WireCase{DelegationStatusCase::running, "running"},
                                      WireCase{DelegationStatusCase::awaitingApproval, "awaiting_approval"},
                                      WireCase{DelegationStatusCase::done, "done"},
                                      WireCase{DelegationStatusCase::failed, "failed"},
                                      WireCase{DelegationStatusCase::blocked, "blocked"},
                                      WireCase{DelegationStatusCase::cancelled, "cancelled"},
                                      WireCase{DelegationStatusCase::timedOut, "timed_out"}};
};
using DelegationStatus = Open<DelegationStatusCase>;

bool isActive(const DelegationStatus &status);
bool isTerminal(const DelegationStatus &status);
bool isFailureLike(const DelegationStatus &status);
// How far along a task is, for choosing between two statuses: pending 0, dispatched 1, running and awaiting
// approval 2 (waiting for an approval is no further along than running), every terminal status 4, and a
// status the client does not know -1, below every known one.
int rank(const DelegationStatus &status);

enum class SourceRefKindCase { file, githubIssue, message, other };
template <>
struct EnumTraits<SourceRefKindCase>
{
    static constexpr std::array cases{WireCase{SourceRefKindCase::file, "file"},
                                      WireCase{SourceRefKindCase::githubIssue, "github_issue"},
                                      WireCase{SourceRefKindCase::message, "message"}};
};
using SourceRefKind = Open<SourceRefKindCase>;

// One source or piece of evidence of a task.
struct TaskReference
{
    SourceRefKind kind = SourceRefKind::fromRawValue({});
    QString ref;
    friend bool operator==(const TaskReference &, const TaskReference &) = default;
};
KOV_DECLARE_RECORD(TaskReference);

// What the recipient is asked to do.
struct TaskBrief
{
    QString objective;
    QString requiredOutput;
    QList<TaskReference> sourceRefs;
    std::optional<QDateTime> deadline;
    friend bool operator==(const TaskBrief &, const TaskBrief &) = default;
};
KOV_DECLARE_RECORD(TaskBrief);

// A GitHub connection with the repositories and operations a task may use.
struct ConnectionResourceGrant
{
    QString connectionId;
    QList<QString> repositories;
    QList<QString> operations;
    friend bool operator==(const ConnectionResourceGrant &, const ConnectionResourceGrant &) = default;
};
KOV_DECLARE_RECORD(ConnectionResourceGrant);

// An MCP server connection with the tools a task may use.
struct McpResourceGrant
{
    QString connectionId;
    QList<QString> tools;
    friend bool operator==(const McpResourceGrant &, const McpResourceGrant &) = default;
};
KOV_DECLARE_RECORD(McpResourceGrant);

// What a task grants the recipient, out of what the recipient can already reach.
struct TaskResourceGrants
{
    QList<QString> fileIds;
    QList<ConnectionResourceGrant> connections;
    QList<McpResourceGrant> mcp;

    bool isEmpty() const { return fileIds.isEmpty() && connections.isEmpty() && mcp.isEmpty(); }

    friend bool operator==(const TaskResourceGrants &, const TaskResourceGrants &) = default;
};
KOV_DECLARE_RECORD(TaskResourceGrants);

struct TaskBudget
{
    std::optional<qint64> maxTokens; // none: no limit
    friend bool operator==(const TaskBudget &, const TaskBudget &) = default;
};
KOV_DECLARE_RECORD(TaskBudget);

// What the recipient handed back.
struct TaskResult
{
    QString summary;
    QList<TaskReference> evidence;
    bool partial = false;
    friend bool operator==(const TaskResult &, const TaskResult &) = default;
};
KOV_DECLARE_RECORD(TaskResult);

// One task that a Kov handed to another Kov during a run.
struct Delegation
{
    QString id;
    QString rootRunId;
    QString parentRunId;
    std::optional<QString> childRunId;
    QString senderKovId;
    QString recipientKovId;
    qint64 depth = 1;
    TaskBrief brief;
    TaskResourceGrants resourceGrants;
    TaskBudget budget;
    std::optional<qint64> remainingBudget;
    std::optional<QString> childConversationId;
    DelegationStatus status = DelegationStatus::fromRawValue({});
    std::optional<TaskResult> result;
    std::optional<QString> error;
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QDateTime updatedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);

    // Whether this copy may replace `held`, the copy of the same task kept so far. A finished task never
    // goes back to an unfinished state, whatever the dates say.
    bool isNewerOrEqual(const Delegation &held) const;

    friend bool operator==(const Delegation &, const Delegation &) = default;
};

namespace detail {

// The service sends a task's error either as a text or as an object with "message" and "code"; anything
// else is no error, and the task is still read.
struct DelegationErrorField
{
    void decodeInto(const QJsonObject &object, Delegation &out) const;
    void encodeInto(const Delegation &in, QJsonObject &object) const;
};

} // namespace detail

KOV_DECLARE_RECORD(Delegation);

// The short reference to a delegated task that a message carries.
struct DelegationRef
{
    QString taskId;
    QString recipientKovId;
    QString recipientName;
    QString objective;
    DelegationStatus status = DelegationStatus::fromRawValue({});

    const QString &id() const { return taskId; }

    friend bool operator==(const DelegationRef &, const DelegationRef &) = default;
};
KOV_DECLARE_RECORD(DelegationRef);

} // namespace kov
