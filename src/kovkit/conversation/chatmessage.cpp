#include "conversation/chatmessage.h"

namespace kov {

ChatMessage ChatMessage::from(const Message &message)
{
    ChatMessage row;
    row.id = message.id;
    row.role = message.role;
    row.content = message.content;
    row.sequence = message.sequence;
    row.runId = message.runId;
    row.status = message.status;
    row.createdAt = message.createdAt;
    row.attachments = message.attachments;
    row.artifacts = message.artifacts;
    row.citations = message.citations;
    row.toolCalls = message.toolCalls;
    row.proposals = message.proposals;
    row.skillRef = message.skillRef;
    row.delegations = message.delegations;
    row.readState = message.readState;
    row.connectionSuggestions = message.connectionSuggestions;
    row.authorKovId = message.authorKovId;
    row.kind = message.kind;
    row.groupNote = message.groupNote;
    return row;
}

Message ChatMessage::toMessage(const QString &conversationId) const
{
    Message message;
    message.id = id;
    message.conversationId = conversationId;
    message.role = role;
    message.content = content;
    message.sequence = sequence.value_or(0);
    message.runId = runId;
    message.status = status;
    message.createdAt = createdAt;
    message.attachments = attachments;
    message.artifacts = artifacts;
    message.citations = citations;
    message.toolCalls = toolCalls;
    message.proposals = proposals;
    message.skillRef = skillRef;
    message.delegations = delegations;
    message.readState = readState;
    message.connectionSuggestions = connectionSuggestions;
    message.authorKovId = authorKovId;
    message.kind = kind;
    message.groupNote = groupNote;
    return message;
}

} // namespace kov
