#pragma once

// Actions: the execution of an approved write through a connection, as the service reports it.

#include "core/coding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace kov {

// Unlike the run and tool-call statuses, the waiting state is written "awaitingApproval" here.
enum class ActionStatus { proposed, awaitingApproval, executing, succeeded, failed, uncertain, cancelled, unknown };
template <>
struct EnumTraits<ActionStatus>
{
    static constexpr std::array cases{
        WireCase{ActionStatus::proposed, "proposed"},   WireCase{ActionStatus::awaitingApproval, "awaitingApproval"},
        WireCase{ActionStatus::executing, "executing"}, WireCase{ActionStatus::succeeded, "succeeded"},
        WireCase{ActionStatus::failed, "failed"},       WireCase{ActionStatus::uncertain, "uncertain"},
        WireCase{ActionStatus::cancelled, "cancelled"}, WireCase{ActionStatus::unknown, "unknown"},
    };
    static constexpr ActionStatus fallback = ActionStatus::unknown;
};

// The action will not change by itself any more, so polling it can stop. An unknown status is not
// terminal: it may be a newer state in progress.
constexpr bool isTerminal(ActionStatus status)
{
    switch (status) {
    case ActionStatus::succeeded:
    case ActionStatus::failed:
    case ActionStatus::uncertain:
    case ActionStatus::cancelled: return true;
    default: return false;
    }
}

// How the user settles an uncertain action; only the client sends it, so any other text fails.
enum class ReconcileResolution { markFailed, markSucceeded };
template <>
struct EnumTraits<ReconcileResolution>
{
    static constexpr std::array cases{WireCase{ReconcileResolution::markFailed, "mark_failed"},
                                      WireCase{ReconcileResolution::markSucceeded, "mark_succeeded"}};
};

// What a successful write produced.
struct ActionResult
{
    std::optional<QString> url; // for an issue, its page
    std::optional<qint64> number;
    std::optional<QString> summary;
    friend bool operator==(const ActionResult &, const ActionResult &) = default;
};
KOV_DECLARE_RECORD(ActionResult);

// Why a write failed. Read from a bare text or from an object with "code" and "message" (the code stands in
// for a missing message); written as the bare message, or as an empty object when there is none, so the code
// does not survive a round trip. The screen words a failure without a message.
struct ActionError
{
    std::optional<QString> code;
    std::optional<QString> message;
    friend bool operator==(const ActionError &, const ActionError &) = default;
};

// Two JSON forms for one value cannot be said with a field list.
template <>
struct Coder<ActionError>
{
    static ActionError decode(const QJsonValue &json);
    static QJsonValue encode(const ActionError &value);
};

// One execution of a proposed write.
struct Action
{
    QString id;
    QString tool;
    QString connectionId;
    std::optional<QString> target;
    QString inputsDigest;
    std::optional<QString> approvalId;
    QString runId;
    ActionStatus status = ActionStatus::unknown;
    qint64 attempt = 1;
    std::optional<ActionResult> result;
    std::optional<ActionError> error;
    QDateTime createdAt;
    QDateTime updatedAt;

    // The link to what a succeeded write created, only when it is an https address.
    std::optional<QUrl> issueURL() const;

    friend bool operator==(const Action &, const Action &) = default;
};
KOV_DECLARE_RECORD(Action);

} // namespace kov
