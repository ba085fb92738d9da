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

QString label(const DelegationStatus &status);
bool isActive(const DelegationStatus &status);
bool isTerminal(const DelegationStatus &status);
bool isFailureLike(const DelegationStatus &status);

enum class SourceRefKindCase { file, githubIssue, message, other };
template <>
struct EnumTraits<SourceRefKindCase>
{
    static constexpr std::array cases{WireCase{SourceRefKindCase::file, "file"},
                                      WireCase{SourceRefKindCase::githubIssue, "github_issue"},
                                      WireCase{SourceRefKindCase::message, "message"}};
};
using SourceRefKind = Open<SourceRefKindCase>;

// An unknown kind is shown from its own text: "pull_request" reads "Pull Request".
QString label(const SourceRefKind &kind);

// One source or piece of evidence of a task.
struct TaskReference
{
    SourceRefKind kind = SourceRefKind::fromRawValue({});
    QString ref;
    friend bool operator==(const TaskReference &, const TaskReference &) = default;
};
template <>
struct Fields<TaskReference>
{
    static inline const auto list = std::tuple{
        lenient("kind", &TaskReference::kind, SourceRefKind::fromRawValue({})),
        defaulted("ref", &TaskReference::ref),
    };
};

// What the recipient is asked to do.
struct TaskBrief
{
    QString objective;
    QString requiredOutput;
    QList<TaskReference> sourceRefs;
    std::optional<QDateTime> deadline;
    friend bool operator==(const TaskBrief &, const TaskBrief &) = default;
};
template <>
struct Fields<TaskBrief>
{
    static inline const auto list = std::tuple{
        defaulted("objective", &TaskBrief::objective),
        defaulted("requiredOutput", &TaskBrief::requiredOutput),
        lenient("sourceRefs", &TaskBrief::sourceRefs),
        lenient("deadline", &TaskBrief::deadline),
    };
};

// A GitHub connection with the repositories and operations a task may use.
struct ConnectionResourceGrant
{
    QString connectionId;
    QList<QString> repositories;
    QList<QString> operations;
    friend bool operator==(const ConnectionResourceGrant &, const ConnectionResourceGrant &) = default;
};
template <>
struct Fields<ConnectionResourceGrant>
{
    static inline const auto list = std::tuple{
        required("connectionId", &ConnectionResourceGrant::connectionId),
        defaulted("repositories", &ConnectionResourceGrant::repositories),
        defaulted("operations", &ConnectionResourceGrant::operations),
    };
};

// An MCP server connection with the tools a task may use.
struct McpResourceGrant
{
    QString connectionId;
    QList<QString> tools;
    friend bool operator==(const McpResourceGrant &, const McpResourceGrant &) = default;
};
template <>
struct Fields<McpResourceGrant>
{
    static inline const auto list = std::tuple{
        required("connectionId", &McpResourceGrant::connectionId),
        lenient("tools", &McpResourceGrant::tools),
    };
};

// What a task grants the recipient, out of what the recipient can already reach.
struct TaskResourceGrants
{
    QList<QString> fileIds;
    QList<ConnectionResourceGrant> connections;
    QList<McpResourceGrant> mcp;

    bool isEmpty() const { return fileIds.isEmpty() && connections.isEmpty() && mcp.isEmpty(); }

    friend bool operator==(const TaskResourceGrants &, const TaskResourceGrants &) = default;
};
template <>
struct Fields<TaskResourceGrants>
{
    static inline const auto list = std::tuple{
        defaulted("fileIds", &TaskResourceGrants::fileIds),
        lenient("connections", &TaskResourceGrants::connections),
        lenient("mcp", &TaskResourceGrants::mcp),
    };
};

struct TaskBudget
{
    std::optional<qint64> maxTokens; // none: no limit
    friend bool operator==(const TaskBudget &, const TaskBudget &) = default;
};
template <>
struct Fields<TaskBudget>
{
    static inline const auto list = std::tuple{lenient("maxTokens", &TaskBudget::maxTokens)};
};

// What the recipient handed back.
struct TaskResult
{
    QString summary;
    QList<TaskReference> evidence;
    bool partial = false;
    friend bool operator==(const TaskResult &, const TaskResult &) = default;
};
template <>
struct Fields<TaskResult>
{
    static inline const auto list = std::tuple{
        defaulted("summary", &TaskResult::summary),
        lenient("evidence", &TaskResult::evidence),
        defaulted("partial", &TaskResult::partial, false),
    };
};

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

template <>
struct Fields<Delegation>
{
    static inline const auto list = std::tuple{
        required("id", &Delegation::id),
        required("rootRunId", &Delegation::rootRunId),
        defaulted("parentRunId", &Delegation::parentRunId, [](const Delegation &d) { return d.rootRunId; }),
        optional("childRunId", &Delegation::childRunId),
        defaulted("senderKovId", &Delegation::senderKovId),
        defaulted("recipientKovId", &Delegation::recipientKovId),
        defaulted("depth", &Delegation::depth, qint64(1)),
        lenient("brief", &Delegation::brief),
        lenient("resourceGrants", &Delegation::resourceGrants),
        lenient("budget", &Delegation::budget),
        lenient("remainingBudget", &Delegation::remainingBudget),
        optional("childConversationId", &Delegation::childConversationId),
        defaulted("status", &Delegation::status, [](const Delegation &) { return DelegationStatus::fromRawValue({}); }),
        lenient("result", &Delegation::result),
        detail::DelegationErrorField{},
        defaulted("createdAt", &Delegation::createdAt,
                  [](const Delegation &) { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }),
        defaulted("updatedAt", &Delegation::updatedAt, [](const Delegation &d) { return d.createdAt; }),
    };
};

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
template <>
struct Fields<DelegationRef>
{
    static inline const auto list = std::tuple{
        required("taskId", &DelegationRef::taskId),
        defaulted("recipientKovId", &DelegationRef::recipientKovId),
        defaulted("recipientName", &DelegationRef::recipientName),
        defaulted("objective", &DelegationRef::objective),
        defaulted("status", &DelegationRef::status,
                  [](const DelegationRef &) { return DelegationStatus::fromRawValue({}); }),
    };
};

} // namespace kov
