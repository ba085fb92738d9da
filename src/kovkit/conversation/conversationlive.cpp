#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "networking/api/kovapi.h"
#include "networking/eventstream.h"

namespace kov {

namespace {

// Events of the conversation itself carry its sequence; workspace and control events do not take part in
// it, whatever number they carry.
bool isSequenced(const EventEnvelope &envelope)
{
    if (envelope.sequence <= 0)
        return false;
    switch (envelope.payload.type()) {
    case EventType::approvalUpdated:
    case EventType::actionUpdated:
    case EventType::connectionUpdated:
    case EventType::mcpConnectionUpdated:
    case EventType::routineUpdated:
    case EventType::occurrenceUpdated:
    case EventType::taskUpdated:
    case EventType::conversationRead:
    case EventType::kovUnread:
    case EventType::groupUpdated:
    case EventType::streamReset: return false;
    default: return true;
    }
}

} // namespace

void ConversationModel::startListening(bool asReconnect)
{
    m_feed->start(asReconnect);
}

void ConversationModel::stopListening()
{
    m_feed->stop();
}

void ConversationModel::reconnect()
{
    if (m_sessionEnded)
        return;
    stopListening();
    startListening(true);
}

std::optional<qint64> ConversationModel::resumeAfter() const
{
    return m_hasBaseline ? std::optional(m_cursor) : std::nullopt;
}

void ConversationModel::feedConnected()
{
    connectionRestored();
    m_outbox->connectionBack();
}

void ConversationModel::upsert(const Message &message)
{
    if (m_store->upsert(message) && !message.toolCalls.isEmpty())
        syncApprovals(false);
}

bool ConversationModel::noteGap(const EventEnvelope &envelope)
{
    if (envelope.sequence <= m_cursor + 1)
        return true;
    m_needsSnapshot = true;
    return false;
}

void ConversationModel::apply(const EventEnvelope &envelope)
{
    if (isSequenced(envelope)) {
        if (envelope.sequence <= m_cursor)
            return; // a duplicate
        if (!noteGap(envelope))
            return; // the snapshot brings it
        m_cursor = envelope.sequence;
    }

    const EventPayload &payload = envelope.payload;
    WorkspaceEvents &workspace = *m_services.workspaceEvents;
    switch (payload.type()) {
    case EventType::messageCreated:
        if (const Message *message = payload.as<Message>())
            upsert(*message);
        break;
    case EventType::messageDelta:
        if (const MessageDelta *delta = payload.as<MessageDelta>())
            applyDelta(*delta, envelope);
        break;
    case EventType::messageCompleted:
        if (const Message *message = payload.as<Message>()) {
            upsert(*message);
            saveTranscript();
        }
        break;
    case EventType::runUpdated:
        if (const Run *run = payload.as<Run>()) {
            registerRun(*run, false);
            if (isTerminal(run->status))
                saveTranscript();
        }
        break;
    case EventType::submissionQueued:
        if (const Submission *submission = payload.as<Submission>())
            m_controls->takeQueued(*submission);
        break;
    case EventType::submissionWithdrawn:
        if (const Submission *submission = payload.as<Submission>())
            m_controls->takeWithdrawn(*submission);
        break;
    case EventType::steerUpdated:
        if (const Steer *steer = payload.as<Steer>())
            m_controls->takeSteer(*steer);
        break;
    case EventType::fileUpdated:
        if (const File *file = payload.as<File>())
            Q_EMIT workspace.fileUpdated(*file);
        break;
    case EventType::artifactCreated:
        if (const ArtifactCreated *artifact = payload.as<ArtifactCreated>())
            m_store->takeArtifact(*artifact);
        break;
    case EventType::toolUpdated:
        if (const ToolCallSummary *call = payload.as<ToolCallSummary>()) {
            m_store->takeToolCall(*call, envelope.runId);
            syncApprovals(false);
        }
        break;
    case EventType::approvalUpdated:
        // The approvals model reads it again when this conversation refers to it.
        if (const Approval *approval = payload.as<Approval>()) {
            if (m_approvals && referencedApprovalIds().contains(approval->id))
                m_tasks.spawn(m_approvals->ensure({approval->id}, true));
            Q_EMIT workspace.approvalUpdated(*approval);
        }
        break;
    case EventType::actionUpdated:
        // The approvals model follows the actions it started; the transcript holds none.
        if (const Action *action = payload.as<Action>())
            Q_EMIT workspace.actionUpdated(*action);
        break;
    case EventType::connectionUpdated:
        if (const Connection *connection = payload.as<Connection>()) {
            applySuggestionState(*connection);
            Q_EMIT workspace.connectionUpdated(*connection);
        }
        break;
    case EventType::mcpConnectionUpdated:
        if (const McpConnection *connection = payload.as<McpConnection>()) {
            applySuggestionState(*connection);
            Q_EMIT workspace.mcpConnectionUpdated(*connection);
        }
        break;
    case EventType::proposalUpdated:
        if (const Proposal *proposal = payload.as<Proposal>())
            applyProposal(*proposal);
        break;
    case EventType::routineUpdated:
        if (const Routine *routine = payload.as<Routine>())
            Q_EMIT workspace.routineUpdated(*routine);
        break;
    case EventType::occurrenceUpdated:
        if (const Occurrence *occurrence = payload.as<Occurrence>())
            Q_EMIT workspace.occurrenceUpdated(*occurrence);
        break;
    case EventType::taskUpdated:
        if (const Delegation *task = payload.as<Delegation>()) {
            applyTask(*task);
            Q_EMIT workspace.taskUpdated(*task);
        }
        break;
    case EventType::conversationRead:
        if (const ReadState *read = payload.as<ReadState>()) {
            noteReadState(*read);
            Q_EMIT workspace.conversationRead(*read);
        }
        break;
    case EventType::kovUnread:
        if (const KovUnreadEvent *unread = payload.as<KovUnreadEvent>())
            Q_EMIT workspace.kovUnread(*unread);
        break;
    case EventType::runUsage:
        if (const StepUsage *usage = payload.as<StepUsage>())
            m_store->takeStepUsage(*usage);
        break;
    case EventType::groupUpdated:
        if (const KovGroup *group = payload.as<KovGroup>())
            Q_EMIT workspace.groupUpdated(*group);
        break;
    case EventType::streamReset: m_needsSnapshot = true; break;
    case EventType::unknown: break;
    }
}

void ConversationModel::noteDelta(const QString &id)
{
    m_seenDeltaIds.insert(id);
    m_seenDeltaOrder.push_back(id);
    while (qsizetype(m_seenDeltaOrder.size()) > deltaMemory) {
        m_seenDeltaIds.remove(m_seenDeltaOrder.front());
        m_seenDeltaOrder.pop_front();
    }
}

void ConversationModel::applyDelta(const MessageDelta &delta, const EventEnvelope &envelope)
{
    if (m_seenDeltaIds.contains(envelope.eventId))
        return;
    if (!m_store->message(delta.messageId)) {
        // The message's start was missed.
        m_needsSnapshot = true;
        return;
    }
    noteDelta(envelope.eventId);
    m_store->appendText(delta.messageId, delta.text);
}

} // namespace kov
