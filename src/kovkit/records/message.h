#pragma once

#include "core/coding.h"
#include "records/awareness.h"
#include "records/delegation.h"
#include "records/files.h"
#include "records/readstate.h"
#include "records/runcontext.h"
#include "records/skill.h"
#include "records/toolcall.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

enum class MessageRole { user, assistant, unknown };
template <>
struct EnumTraits<MessageRole>
{
    static constexpr std::array cases{WireCase{MessageRole::user, "user"},
                                      WireCase{MessageRole::assistant, "assistant"},
                                      WireCase{MessageRole::unknown, "unknown"}};
    static constexpr MessageRole fallback = MessageRole::unknown;
};

// Whether a message's text is complete.
enum class MessageStatus { complete, streaming, partial, unknown };
template <>
struct EnumTraits<MessageStatus>
{
    static constexpr std::array cases{
        WireCase{MessageStatus::complete, "complete"}, WireCase{MessageStatus::streaming, "streaming"},
        WireCase{MessageStatus::partial, "partial"}, WireCase{MessageStatus::unknown, "unknown"}};
    static constexpr MessageStatus fallback = MessageStatus::unknown;
};

// One message of a conversation, with everything a reply produced alongside its text. The conversation
// engine changes its own copy while a reply streams in.
struct Message
{
    QString id;
    QString conversationId;
    MessageRole role = MessageRole::unknown;
    QString content;
    qint64 sequence = 0;
    std::optional<QString> runId;
    MessageStatus status = MessageStatus::unknown;
    QDateTime createdAt;
    QList<FileRef> attachments;
    QList<FileRef> artifacts; // files the reply produced
    QList<Citation> citations;
    QList<ToolCallSummary> toolCalls;
    QList<Proposal> proposals;
    std::optional<SkillRef> skillRef;
    QList<DelegationRef> delegations;
    std::optional<MessageReadState> readState;
    QList<ConnectionSuggestion> connectionSuggestions;
    std::optional<QString> authorKovId; // in a group conversation, the Kov that wrote it
    std::optional<MessageKind> kind;
    std::optional<GroupNote> groupNote;

    // Either sign is enough: older services send the note without the kind.
    bool isGroupNote() const { return kind == MessageKind::groupNote || groupNote.has_value(); }

    friend bool operator==(const Message &, const Message &) = default;
};
KOV_DECLARE_RECORD(Message);

// One page of a conversation's history, the newest messages last.
struct MessagesPage
{
    QList<Message> messages;
    bool hasMore = false; // older messages exist before this page
    friend bool operator==(const MessagesPage &, const MessagesPage &) = default;
};
KOV_DECLARE_RECORD(MessagesPage);

} // namespace kov
