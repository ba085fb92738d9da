#include "conversation/transcriptsync.h"

#include "core/limits.h"
#include "core/logging.h"
#include "networking/api/conversationapi.h"
#include "networking/workspaceevents.h"

#include <algorithm>
#include <limits>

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

// Whether an event can follow `sequence`: a snapshot's last sequence below zero, or at the top of the range,
// is no place in the conversation's sequence.
bool followable(qint64 sequence)
{
    return sequence >= 0 && sequence < std::numeric_limits<qint64>::max();
}

// The highest sequence among `messages`; 0 with none.
qint64 newestSequence(const QList<Message> &messages)
{
    qint64 newest = 0;
    for (const Message &message : messages)
        if (followable(message.sequence))
            newest = std::max(newest, message.sequence);
    return newest;
}

} // namespace

TranscriptSync::TranscriptSync(AccountContext context, Services services, TranscriptStore &store, RunControls &controls,
                               Outbox &outbox, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_store(store)
    , m_controls(controls)
    , m_outbox(outbox)
{}

QCoro::Task<> TranscriptSync::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> TranscriptSync::awaitRefreshInScope()
{
    co_await refresh(m_tasks.token());
}

QCoro::Task<> TranscriptSync::awaitLoadOlder()
{
    return doLoadOlder(m_tasks.token());
}

void TranscriptSync::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void TranscriptSync::setIsLoadingOlder(bool loading)
{
    if (m_isLoadingOlder == loading)
        return;
    m_isLoadingOlder = loading;
    Q_EMIT isLoadingOlderChanged();
}

QCoro::Task<> TranscriptSync::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    co_await refresh(cancel);
    if (cancel.isCancelled())
        co_return;
    Q_EMIT loaded();
    setIsLoading(false);
}

QCoro::Task<bool> TranscriptSync::refresh(CancelToken cancel)
{
    const std::optional<QString> previousActive = m_store.activeRunId();
    const auto session = m_context.session;
    const Outcome<Snapshot> snapshot =
        co_await session->attempt(m_services.api->snapshot(m_services.conversationId, cancel), cancel);
    if (snapshot.isCancelled())
        co_return false;
    if (!snapshot) {
        ++m_snapshotFailures;
        m_snapshotRetryAt = m_context.now().addMSecs(m_services.backoff.delay(m_snapshotFailures).count());
        Q_EMIT failed(*snapshot.failure());
        co_return false;
    }
    m_snapshotFailures = 0;
    m_snapshotRetryAt.reset();
    Q_EMIT reached();
    apply(snapshot.value());
    Q_EMIT refreshed();

    QStringList reread;
    if (previousActive && previousActive != m_store.activeRunId())
        reread.append(*previousActive);
    if (const std::optional<QString> last = m_store.lastRunId();
        last && last != m_store.activeRunId() && !reread.contains(*last) &&
        (!m_store.runs().contains(*last) || !isTerminal(m_store.runs().value(*last).status)))
        reread.append(*last);
    for (const QString &runId : std::as_const(reread)) {
        co_await awaitSyncRun(runId, cancel);
        if (cancel.isCancelled())
            co_return true;
    }
    co_return true;
}

bool TranscriptSync::maySnapshot() const
{
    return !m_snapshotRetryAt || m_context.now() >= *m_snapshotRetryAt;
}

QCoro::Task<> TranscriptSync::awaitSyncRun(QString runId, CancelToken cancel)
{
    const auto session = m_context.session;
    const Outcome<Run> run = co_await session->attempt(m_services.api->run(runId, cancel), cancel);
    if (run.isCancelled())
        co_return;
    if (!run) {
        if (const APIError *error = run.apiError(); error && error->isUnauthorized())
            Q_EMIT failed(*run.failure());
        co_return;
    }
    Q_EMIT reached();
    registerRun(run.value(), false);
    Q_EMIT transcriptChanged();
}

void TranscriptSync::apply(const Snapshot &snapshot)
{
    m_store.takeSnapshotRows(snapshot);
    m_snapshotSequence = snapshot.lastSequence;
    // One bad snapshot must not make every later event a duplicate: with no place to follow, the cursor stands
    // at the newest row the snapshot holds.
    m_cursorUnsure = !followable(snapshot.lastSequence);
    m_cursor = m_cursorUnsure ? newestSequence(snapshot.recentMessages) : snapshot.lastSequence;
    m_hasBaseline = true;
    m_needsSnapshot = false;

    if (snapshot.activeRun) {
        registerRun(*snapshot.activeRun, true);
        m_store.setActiveRunId(isActive(snapshot.activeRun->status) ? std::optional(snapshot.activeRun->id)
                                                                    : std::nullopt);
    } else {
        m_store.setActiveRunId(std::nullopt);
    }

    m_controls.takeSnapshot(snapshot);
    m_outbox.takeSnapshot(snapshot);

    m_lastConfirmedAt = m_context.now();
    Q_EMIT lastConfirmedAtChanged();
    Q_EMIT transcriptChanged();
    Q_EMIT approvalsReferenced(true);
}

void TranscriptSync::registerRun(const Run &run, bool authoritative)
{
    TranscriptStore::RunTaken taken;
    m_store.takeRun(run, authoritative, &taken);
    if (!taken.taken)
        return;
    m_controls.runTaken(run);
    if (taken.awaitsReply)
        m_needsSnapshot = true;
}

QCoro::Task<> TranscriptSync::doLoadOlder(CancelToken cancel)
{
    if (!m_store.hasMore() || m_isLoadingOlder)
        co_return;
    std::optional<qint64> oldest;
    for (const ChatMessage &row : m_store.messages())
        if (row.sequence && (!oldest || *row.sequence < *oldest))
            oldest = row.sequence;
    if (!oldest)
        co_return;
    setIsLoadingOlder(true);
    const auto session = m_context.session;
    const Outcome<MessagesPage> page = co_await session->attempt(
        m_services.api->messages(m_services.conversationId, oldest, Limits::pageSize, cancel), cancel);
    if (page.isCancelled())
        co_return;
    if (!page) {
        Q_EMIT failed(*page.failure());
        setIsLoadingOlder(false);
        co_return;
    }
    Q_EMIT reached();
    m_store.insertOlder(page->messages);
    m_store.setHasMore(page->hasMore);
    Q_EMIT olderLoaded();
    setIsLoadingOlder(false);
}

std::optional<qint64> TranscriptSync::resumeAfter() const
{
    return m_hasBaseline ? std::optional(m_cursor) : std::nullopt;
}

void TranscriptSync::upsert(const Message &message)
{
    if (m_store.upsert(message) && !message.toolCalls.isEmpty())
        Q_EMIT approvalsReferenced(false);
}

bool TranscriptSync::noteGap(const EventEnvelope &envelope)
{
    // The event's sequence is above the cursor and above zero: one below it cannot overflow.
    if (envelope.sequence - 1 <= m_cursor || m_cursorUnsure)
        return true;
    qCDebug(logConversation, "Events %lld to %lld were missed; the transcript asks for a snapshot", m_cursor + 1,
            envelope.sequence - 1);
    m_needsSnapshot = true;
    return false;
}

void TranscriptSync::apply(const EventEnvelope &envelope)
{
    Q_EMIT reached();
    if (isSequenced(envelope)) {
        if (envelope.sequence <= m_cursor)
            return; // a duplicate
        if (!noteGap(envelope))
            return; // the snapshot brings it
        m_cursor = envelope.sequence;
        m_cursorUnsure = false;
    } else if (envelope.sequence > 0 && envelope.sequence - 1 == m_cursor &&
               envelope.conversationId == m_services.conversationId) {
        // A workspace event numbered in this conversation (a group's own changes between its speakers) takes
        // its place: the next event is no gap. Its other numbers say nothing of this transcript.
        m_cursor = envelope.sequence;
    }

    const EventPayload &payload = envelope.payload;
    WorkspaceEvents &workspace = *m_context.events;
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
            Q_EMIT transcriptChanged();
        }
        break;
    case EventType::runUpdated:
        if (const Run *run = payload.as<Run>()) {
            registerRun(*run, false);
            if (isTerminal(run->status))
                Q_EMIT transcriptChanged();
            m_outbox.takeEcho(run->operationId, run->id, std::nullopt);
        }
        break;
    case EventType::submissionQueued:
        if (const Submission *submission = payload.as<Submission>()) {
            m_controls.takeQueued(*submission);
            m_outbox.takeEcho(submission->operationId, submission->runId, submission->id);
        }
        break;
    case EventType::submissionWithdrawn:
        if (const Submission *submission = payload.as<Submission>())
            m_controls.takeWithdrawn(*submission);
        break;
    case EventType::steerUpdated:
        if (const Steer *steer = payload.as<Steer>())
            m_controls.takeSteer(*steer);
        break;
    case EventType::fileUpdated:
        if (const File *file = payload.as<File>())
            Q_EMIT workspace.fileUpdated(*file);
        break;
    case EventType::artifactCreated:
        if (const ArtifactCreated *artifact = payload.as<ArtifactCreated>())
            m_store.takeArtifact(*artifact);
        break;
    case EventType::toolUpdated:
        if (const ToolCallSummary *call = payload.as<ToolCallSummary>()) {
            m_store.takeToolCall(*call, envelope.runId);
            Q_EMIT approvalsReferenced(false);
        }
        break;
    case EventType::approvalUpdated:
        // The approvals model reads it again when this conversation refers to it.
        if (const Approval *approval = payload.as<Approval>()) {
            Q_EMIT approvalUpdated(*approval);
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
            Q_EMIT connectionUpdated(*connection);
            Q_EMIT workspace.connectionUpdated(*connection);
        }
        break;
    case EventType::mcpConnectionUpdated:
        if (const McpConnection *connection = payload.as<McpConnection>()) {
            Q_EMIT mcpConnectionUpdated(*connection);
            Q_EMIT workspace.mcpConnectionUpdated(*connection);
        }
        break;
    case EventType::proposalUpdated:
        if (const Proposal *proposal = payload.as<Proposal>(); proposal && m_store.takeProposal(*proposal))
            Q_EMIT transcriptChanged();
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
            Q_EMIT taskUpdated(*task);
            Q_EMIT workspace.taskUpdated(*task);
        }
        break;
    case EventType::conversationRead:
        if (const ReadState *read = payload.as<ReadState>()) {
            Q_EMIT readStateUpdated(*read);
            Q_EMIT workspace.conversationRead(*read);
        }
        break;
    case EventType::kovUnread:
        if (const KovUnreadEvent *unread = payload.as<KovUnreadEvent>())
            Q_EMIT workspace.kovUnread(*unread);
        break;
    case EventType::runUsage:
        if (const StepUsage *usage = payload.as<StepUsage>())
            m_store.takeStepUsage(*usage);
        break;
    case EventType::groupUpdated:
        if (const KovGroup *group = payload.as<KovGroup>())
            Q_EMIT workspace.groupUpdated(*group);
        break;
    case EventType::streamReset:
        qCDebug(logConversation, "The service reset the event stream; the transcript asks for a snapshot");
        m_needsSnapshot = true;
        break;
    case EventType::unknown: break;
    }
}

void TranscriptSync::noteDelta(const QString &id)
{
    m_seenDeltaIds.insert(id);
    m_seenDeltaOrder.push_back(id);
    while (qsizetype(m_seenDeltaOrder.size()) > deltaMemory) {
        m_seenDeltaIds.remove(m_seenDeltaOrder.front());
        m_seenDeltaOrder.pop_front();
    }
}

void TranscriptSync::applyDelta(const MessageDelta &delta, const EventEnvelope &envelope)
{
    if (m_seenDeltaIds.contains(envelope.eventId))
        return;
    if (!m_store.message(delta.messageId)) {
        // The message's start was missed.
        qCDebug(logConversation, "A reply's text came before its message; the transcript asks for a snapshot");
        m_needsSnapshot = true;
        return;
    }
    noteDelta(envelope.eventId);
    m_store.appendText(delta.messageId, delta.text);
}

} // namespace kov

#include "moc_transcriptsync.cpp"
