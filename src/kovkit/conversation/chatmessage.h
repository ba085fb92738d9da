#pragma once

// The values of one open conversation: its transcript row, the phase of its reply, the state of its live
// connection and the small values its screens read.

#include "core/boxed.h"
#include "records/memory.h"
#include "records/message.h"
#include "records/runcontext.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kov {

// One transcript row: a service message, or the local row of a message not yet confirmed.
struct ChatMessage
{
    QString id; // the message id, or "local-" and the operation id of a row not yet confirmed
    QString content;
    std::optional<qint64> sequence; // none until the service confirmed the row
    std::optional<QString> runId;
    QDateTime createdAt;
    MessageRole role = MessageRole::unknown;
    MessageStatus status = MessageStatus::unknown;
    std::optional<MessageReadState> readState;
    std::optional<MessageKind> kind;
    bool isPending = false;
    // What few rows have takes a pointer each until a row has it.
    BoxedList<FileRef> attachments;
    BoxedList<FileRef> artifacts;
    BoxedList<Citation> citations;
    BoxedList<ToolCallSummary> toolCalls;
    BoxedList<Proposal> proposals;
    BoxedOptional<SkillRef> skillRef;
    BoxedList<DelegationRef> delegations;
    BoxedList<ConnectionSuggestion> connectionSuggestions;
    BoxedOptional<QString> authorKovId;
    BoxedOptional<GroupNote> groupNote;

    // A confirmed row made from the service's message.
    static ChatMessage from(const Message &message);
    // The service's form of a confirmed row.
    Message toMessage(const QString &conversationId) const;

    bool isGroupNote() const { return kind == MessageKind::groupNote || groupNote.has_value(); }

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

// The phase the composer shows.
enum class RunPhase { idle, queued, working, stopping, interrupted, failed, complete, awaitingApproval, stopped };

// The live-event connection.
enum class ConnectionState { connecting, connected, reconnecting, offline };

// Something to tell assistive technologies; a new id each time, so the same text can be said twice.
struct Announcement
{
    int id = 0;
    QString text;
    friend bool operator==(const Announcement &, const Announcement &) = default;
};

// Why the last save or dismiss of a proposal failed.
struct ProposalIssue
{
    QString message;
    bool pointsToConnections = false;
    friend bool operator==(const ProposalIssue &, const ProposalIssue &) = default;
};

// The user's edit of a memory proposal before it is saved.
struct MemoryDraft
{
    QString content;
    MemoryScope scope = MemoryScope::kov;
    friend bool operator==(const MemoryDraft &, const MemoryDraft &) = default;
};

} // namespace kov
