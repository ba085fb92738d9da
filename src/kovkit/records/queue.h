#pragma once

// What happens to a message between sending and its reply, and the state of a whole conversation at one
// sequence number. Everything here reads strictly: a bad value fails the record, only unknown status
// texts are tolerated.

#include "core/coding.h"
#include "records/message.h"
#include "records/run.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

enum class ReceiptStatus { running, queued, unknown };
template <>
struct EnumTraits<ReceiptStatus>
{
    static constexpr std::array cases{WireCase{ReceiptStatus::running, "running"},
                                      WireCase{ReceiptStatus::queued, "queued"},
                                      WireCase{ReceiptStatus::unknown, "unknown"}};
    static constexpr ReceiptStatus fallback = ReceiptStatus::unknown;
};

enum class SubmissionStatus { queued, started, withdrawn, unknown };
template <>
struct EnumTraits<SubmissionStatus>
{
    static constexpr std::array cases{
        WireCase{SubmissionStatus::queued, "queued"}, WireCase{SubmissionStatus::started, "started"},
        WireCase{SubmissionStatus::withdrawn, "withdrawn"}, WireCase{SubmissionStatus::unknown, "unknown"}};
    static constexpr SubmissionStatus fallback = SubmissionStatus::unknown;
};

enum class SteerStatus { pending, applied, discarded, unknown };
template <>
struct EnumTraits<SteerStatus>
{
    static constexpr std::array cases{
        WireCase{SteerStatus::pending, "pending"}, WireCase{SteerStatus::applied, "applied"},
        WireCase{SteerStatus::discarded, "discarded"}, WireCase{SteerStatus::unknown, "unknown"}};
    static constexpr SteerStatus fallback = SteerStatus::unknown;
};

// The answer to a sent message: its reply runs at once, or it waits in the queue.
struct Receipt
{
    QString operationId;
    QString submissionId;
    std::optional<QString> runId;
    ReceiptStatus status = ReceiptStatus::unknown;
    std::optional<qint64> queuePosition;
    std::optional<Message> message;
    friend bool operator==(const Receipt &, const Receipt &) = default;
};
KOV_DECLARE_RECORD(Receipt);

// A message waiting for its turn in a conversation's queue.
struct Submission
{
    QString id;
    QString conversationId;
    QString operationId;
    QString content;
    SubmissionStatus status = SubmissionStatus::unknown;
    std::optional<QString> runId;
    QDateTime queuedAt;
    friend bool operator==(const Submission &, const Submission &) = default;
};
KOV_DECLARE_RECORD(Submission);

// A message the user sends into a running reply, and whether the run took it.
struct Steer
{
    QString id;
    QString runId;
    QString operationId;
    QString content;
    SteerStatus status = SteerStatus::unknown;
    QDateTime createdAt;
    std::optional<QDateTime> appliedAt;
    friend bool operator==(const Steer &, const Steer &) = default;
};
KOV_DECLARE_RECORD(Steer);

struct SnapshotConversation
{
    QString id;
    QString kovId;
    friend bool operator==(const SnapshotConversation &, const SnapshotConversation &) = default;
};
KOV_DECLARE_RECORD(SnapshotConversation);

// One conversation at one sequence number: what runs, what waits and what was said last.
struct Snapshot
{
    SnapshotConversation conversation;
    qint64 lastSequence = 0;
    std::optional<Run> activeRun;
    std::optional<QString> activeText; // the reply text streamed so far for the active run
    QList<Submission> queued;          // in queue order
    QList<Steer> pendingSteers;
    QList<Message> recentMessages;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};
KOV_DECLARE_RECORD(Snapshot);

} // namespace kov
