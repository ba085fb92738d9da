#pragma once

// A run is one reply of a Kov: its state, model, token usage and timestamps.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// awaitingApproval came after unknown; its wire text is snake case, unlike the others.
enum class RunStatus {
    queued,
    accepted,
    running,
    cancelling,
    completed,
    failed,
    cancelled,
    interrupted,
    unknown,
    awaitingApproval
};
template <>
struct EnumTraits<RunStatus>
{
    static constexpr std::array cases{
        WireCase{RunStatus::queued, "queued"},       WireCase{RunStatus::accepted, "accepted"},
        WireCase{RunStatus::running, "running"},     WireCase{RunStatus::cancelling, "cancelling"},
        WireCase{RunStatus::completed, "completed"}, WireCase{RunStatus::failed, "failed"},
        WireCase{RunStatus::cancelled, "cancelled"}, WireCase{RunStatus::interrupted, "interrupted"},
        WireCase{RunStatus::unknown, "unknown"},     WireCase{RunStatus::awaitingApproval, "awaiting_approval"},
    };
    static constexpr RunStatus fallback = RunStatus::unknown;
};

// How far along a run is: a copy that ranks lower is older and never replaces one that ranks higher. Every
// end ranks alike; unknown is -1.
int rank(RunStatus status);

// The reply is still being written (a queued run has not started; an unknown one is not assumed to go on).
constexpr bool isActive(RunStatus status)
{
    switch (status) {
    case RunStatus::accepted:
    case RunStatus::running:
    case RunStatus::cancelling:
    case RunStatus::awaitingApproval: return true;
    default: return false;
    }
}

// The run has ended and will not change state again.
constexpr bool isTerminal(RunStatus status)
{
    switch (status) {
    case RunStatus::completed:
    case RunStatus::failed:
    case RunStatus::cancelled:
    case RunStatus::interrupted: return true;
    default: return false;
    }
}

struct Usage
{
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    friend bool operator==(const Usage &, const Usage &) = default;
};
KOV_DECLARE_RECORD(Usage);

// Nothing here is lenient: a run that does not read whole fails whatever carries it.
struct Run
{
    QString id;
    QString conversationId;
    RunStatus status = RunStatus::queued;
    QString operationId;
    qint64 kovConfigVersion = 0;
    QString model;
    std::optional<Usage> usage;
    std::optional<QString> failureCategory;
    QDateTime createdAt;
    std::optional<QDateTime> finishedAt;
    std::optional<QDateTime> queuedAt;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> cancellationRequestedAt;
    std::optional<QDateTime> heartbeatAt;
    std::optional<qint64> recoveryAttempts;
    std::optional<QString> retryOfRunId;
    std::optional<QList<QString>> models; // an empty list is not the same as none
    friend bool operator==(const Run &, const Run &) = default;
};
KOV_DECLARE_RECORD(Run);

} // namespace kov
