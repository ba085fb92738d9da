#include "conversation/transcriptstore.h"

#include "conversation/transcriptmerge.h"

#include "core/limits.h"
#include "delegation/delegationcard.h"

#include <algorithm>

namespace kov {

namespace {

QList<Message> bySequence(QList<Message> messages)
{
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message &a, const Message &b) { return a.sequence < b.sequence; });
    return messages;
}

void appendMissing(BoxedList<FileRef> &files, const QList<FileRef> &more)
{
    for (const FileRef &file : more)
        if (std::none_of(files.cbegin(), files.cend(), [&](const FileRef &held) { return held.fileId == file.fileId; }))
            files.append(file);
}

} // namespace

TranscriptStore::TranscriptStore(QObject *parent)
    : QObject(parent)
    , m_model(new TranscriptModel(this))
{}

void TranscriptStore::setActiveRunId(const std::optional<QString> &runId)
{
    if (m_activeRunId == runId)
        return;
    m_activeRunId = runId;
    Q_EMIT activeRunIdChanged();
}

void TranscriptStore::setHasMore(bool hasMore)
{
    if (m_hasMore == hasMore)
        return;
    m_hasMore = hasMore;
    Q_EMIT hasMoreChanged();
}

void TranscriptStore::setLooseToolCalls(QList<ToolCallSummary> calls)
{
    if (m_looseToolCalls == calls)
        return;
    m_looseToolCalls = std::move(calls);
    Q_EMIT looseToolCallsChanged();
}

std::optional<Run> TranscriptStore::activeRun() const
{
    if (!m_activeRunId)
        return std::nullopt;
    const auto found = m_runs.constFind(*m_activeRunId);
    return found == m_runs.cend() ? std::nullopt : std::optional<Run>(*found);
}

std::optional<Run> TranscriptStore::lastRun() const
{
    const Run *best = nullptr;
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
        const Run &run = it.value();
        if (!best || run.createdAt > best->createdAt ||
            (run.createdAt == best->createdAt && m_runOrder.value(run.id) > m_runOrder.value(best->id)))
            best = &run;
    }
    return best ? std::optional<Run>(*best) : std::nullopt;
}

QStringList TranscriptStore::referencedApprovalIds() const
{
    QStringList ids;
    for (const ChatMessage &row : messages())
        for (const ToolCallSummary &call : row.toolCalls)
            if (call.approvalId)
                ids.append(*call.approvalId);
    for (const ToolCallSummary &call : m_looseToolCalls)
        if (call.approvalId)
            ids.append(*call.approvalId);
    return ids;
}

QList<CitationItem> TranscriptStore::citationItems(const ChatMessage &message) const
{
    QList<CitationItem> items;
    items.reserve(message.citations.size());
    for (const Citation &citation : message.citations)
        items.append(CitationItem::from(citation, fileName(citation.fileId)));
    return items;
}

std::optional<WorkLog> TranscriptStore::workLog(const ChatMessage &message, const QHash<QString, Delegation> &tasks,
                                                const QHash<QString, Action> &actions) const
{
    WorkLogSource source;
    source.actions = actions;
    source.status = message.status;
    source.toolCalls = message.toolCalls;
    source.citations = citationItems(message);
    source.artifacts = message.artifacts;
    source.skill = message.skillRef;
    for (DelegationRef ref : message.delegations) {
        const auto task = tasks.constFind(ref.taskId);
        ref.status = DelegationCard::effectiveStatus(ref, task == tasks.cend() ? std::nullopt
                                                                               : std::optional<Delegation>(*task));
        source.delegations.append(ref);
    }
    source.proposals = message.proposals;
    if (message.runId) {
        if (const auto run = m_runs.constFind(*message.runId); run != m_runs.cend())
            source.run = *run;
        source.usage = m_stepUsage.value(*message.runId);
    }
    return WorkLogs::make(source);
}

std::optional<WorkLog> TranscriptStore::looseWorkLog() const
{
    return WorkLogs::loose(m_looseToolCalls);
}

QStringList TranscriptStore::modelIds(const QString &runId) const
{
    const auto run = m_runs.constFind(runId);
    return kov::modelIds(run == m_runs.cend() ? std::nullopt : std::optional<Run>(*run), m_stepUsage.value(runId));
}

void TranscriptStore::resetRows(QList<ChatMessage> rows)
{
    m_model->store().reset(std::move(rows));
}

void TranscriptStore::takeCachedRows(const QList<Message> &messages)
{
    const QList<ChatMessage> &current = this->messages();
    std::optional<qint64> oldest;
    for (const ChatMessage &row : current)
        if (!row.isPending && row.sequence && (!oldest || *row.sequence < *oldest))
            oldest = row.sequence;
    QList<ChatMessage> rows;
    rows.reserve(messages.size());
    for (const Message &message : messages)
        if ((!oldest || message.sequence < *oldest) && !this->message(message.id))
            rows.append(ChatMessage::from(message));
    if (current.isEmpty())
        m_model->store().reset(std::move(rows));
    else if (!rows.isEmpty())
        m_model->store().insert(0, rows);
}

void TranscriptStore::putRow(const ChatMessage &row, std::optional<int> at)
{
    if (at)
        m_model->store().upsert(row, *at);
    else
        m_model->store().upsert(row);
}

void TranscriptStore::removeRow(const QString &id)
{
    m_model->store().remove(id);
}

bool TranscriptStore::upsert(const Message &message)
{
    if (message.role == MessageRole::user) {
        // Rows not yet confirmed are always the last ones.
        QStringList echoes;
        const QList<ChatMessage> &rows = messages();
        for (qsizetype i = rows.size() - 1; i >= 0 && rows.at(i).isPending; --i)
            if (rows.at(i).content == message.content)
                echoes.append(rows.at(i).id);
        for (const QString &id : std::as_const(echoes))
            m_model->store().remove(id);
    }
    const ChatMessage *existing = this->message(message.id);

    ChatMessage row = ChatMessage::from(message);
    row.toolCalls = mergeToolCalls(message.toolCalls, existing ? existing->toolCalls.list() : QList<ToolCallSummary>());
    row.proposals =
        mergeProposals(message.proposals, existing ? existing->proposals.list() : QList<Proposal>(), message.id);
    row.delegations = TranscriptMerge::delegations(message.delegations,
                                                   existing ? existing->delegations.list() : QList<DelegationRef>());
    row.connectionSuggestions =
        TranscriptMerge::suggestions(message.connectionSuggestions,
                                     existing ? existing->connectionSuggestions.list() : QList<ConnectionSuggestion>());
    appendMissing(row.artifacts, m_orphanArtifacts.take(message.id));

    if (existing) {
        appendMissing(row.artifacts, existing->artifacts);
        const bool shorterStream =
            existing->status == MessageStatus::streaming && message.status == MessageStatus::streaming &&
            message.content.size() < existing->content.size() && existing->content.startsWith(message.content);
        const bool finished =
            (existing->status == MessageStatus::complete || existing->status == MessageStatus::partial) &&
            message.status == MessageStatus::streaming;
        if (shorterStream || finished)
            return false;
        m_model->store().upsert(row);
    } else {
        // Rows not yet confirmed stay last; a late message finds its place among the confirmed ones.
        const QList<ChatMessage> &rows = messages();
        qsizetype at = rows.size();
        while (at > 0 && rows.at(at - 1).isPending)
            --at;
        while (at > 0 && rows.at(at - 1).sequence && *rows.at(at - 1).sequence > message.sequence)
            --at;
        m_model->store().upsert(row, int(at));
    }
    return true;
}

void TranscriptStore::takeSnapshotRows(const Snapshot &snapshot)
{
    const QList<Message> fresh = bySequence(snapshot.recentMessages);
    const QList<ChatMessage> &current = messages();

    QList<ChatMessage> rows;
    rows.reserve(current.size() + fresh.size());
    if (!fresh.isEmpty()) {
        const qint64 oldest = fresh.first().sequence;
        for (const ChatMessage &row : current)
            if (!row.isPending && row.sequence && *row.sequence < oldest)
                rows.append(row);
    }

    // The prior row of each fresh message, looked up by id (the first of a repeated id).
    const std::optional<QString> activeId = snapshot.activeRun ? std::optional(snapshot.activeRun->id) : std::nullopt;
    for (const Message &message : fresh) {
        ChatMessage row = ChatMessage::from(message);
        const ChatMessage *prior = this->message(message.id);
        row.toolCalls = mergeToolCalls(message.toolCalls, prior ? prior->toolCalls.list() : QList<ToolCallSummary>());
        row.proposals =
            mergeProposals(message.proposals, prior ? prior->proposals.list() : QList<Proposal>(), message.id);
        row.delegations = TranscriptMerge::delegations(message.delegations,
                                                       prior ? prior->delegations.list() : QList<DelegationRef>());
        if (message.status == MessageStatus::streaming && message.runId == activeId && snapshot.activeText)
            row.content = *snapshot.activeText;
        // Text that streamed in after the snapshot was taken stays.
        if (row.status == MessageStatus::streaming && prior && prior->status == MessageStatus::streaming &&
            prior->content.size() > row.content.size() && prior->content.startsWith(row.content))
            row.content = prior->content;
        rows.append(std::move(row));
    }
    for (const ChatMessage &row : current)
        if (row.isPending)
            rows.append(row);
    // The same transcript listed anew, row by row: a reset would throw away every row's delegate and send
    // the view back to the oldest loaded message.
    m_model->store().replaceAll(std::move(rows));
    setHasMore(snapshot.recentMessages.size() >= Limits::pageSize);
}

void TranscriptStore::insertOlder(const QList<Message> &messages)
{
    QList<Message> fresh;
    for (const Message &message : messages)
        if (!this->message(message.id))
            fresh.append(message);
    QList<ChatMessage> rows;
    for (const Message &message : bySequence(fresh))
        rows.append(ChatMessage::from(message));
    m_model->store().insert(0, rows);
}

void TranscriptStore::takeRun(const Run &run, bool authoritative, RunTaken *result)
{
    const auto stored = m_runs.constFind(run.id);
    const bool known = stored != m_runs.cend();
    if (!authoritative && known) {
        if (rank(run.status) < rank(stored->status))
            return;
        if (run.status != stored->status && isTerminal(stored->status))
            return;
    }
    if (result)
        result->taken = true;
    if (!known || *stored != run) {
        m_runOrder.insert(run.id, int(m_runOrder.size()) + 1);
        m_runs.insert(run.id, run);
        Q_EMIT runsChanged();
    }
    if (isActive(run.status)) {
        setActiveRunId(run.id);
    } else if (isTerminal(run.status)) {
        if (m_activeRunId == run.id)
            setActiveRunId(std::nullopt);
        if (run.status == RunStatus::completed) {
            const bool streaming = std::any_of(messages().cbegin(), messages().cend(), [&](const ChatMessage &row) {
                return row.runId == run.id && row.role == MessageRole::assistant &&
                       row.status == MessageStatus::streaming;
            });
            if (streaming && result)
                result->awaitsReply = true; // the completed message has not come yet
        } else {
            markPartial(run.id);
        }
    }
}

bool TranscriptStore::appendText(const QString &messageId, const QString &text)
{
    const ChatMessage *row = message(messageId);
    if (!row)
        return false;
    if (row->status == MessageStatus::complete || row->status == MessageStatus::partial)
        return true; // a finished row keeps its text
    m_model->store().update(messageId, [&](ChatMessage &held) { held.content += text; },
                            {TranscriptModel::ContentRole});
    return true;
}

void TranscriptStore::takeToolCall(const ToolCallSummary &call, const std::optional<QString> &runId)
{
    // The newest reply of the run takes it; the search stops at the first one from the end.
    const QList<ChatMessage> &rows = messages();
    if (runId) {
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            const ChatMessage &row = rows.at(i);
            if (row.runId != runId || row.role != MessageRole::assistant)
                continue;
            QList<ToolCallSummary> calls = row.toolCalls;
            if (TranscriptMerge::call(calls, call))
                m_model->store().update(row.id, [&](ChatMessage &message) { message.toolCalls = calls; },
                                        {TranscriptModel::ToolCallCountRole});
            return;
        }
    }
    QList<ToolCallSummary> loose = m_looseToolCalls;
    if (TranscriptMerge::call(loose, call))
        setLooseToolCalls(std::move(loose));
}

void TranscriptStore::takeArtifact(const ArtifactCreated &artifact)
{
    const ChatMessage *row = message(artifact.messageId);
    if (!row) {
        QList<FileRef> &waiting = m_orphanArtifacts[artifact.messageId];
        if (std::none_of(waiting.cbegin(), waiting.cend(),
                         [&](const FileRef &file) { return file.fileId == artifact.file.fileId; }))
            waiting.append(artifact.file);
        return;
    }
    if (std::any_of(row->artifacts.cbegin(), row->artifacts.cend(),
                    [&](const FileRef &file) { return file.fileId == artifact.file.fileId; }))
        return;
    m_model->store().update(artifact.messageId, [&](ChatMessage &message) { message.artifacts.append(artifact.file); },
                            {TranscriptModel::ArtifactsRole});
}

void TranscriptStore::takeStepUsage(const StepUsage &usage)
{
    QList<StepUsage> &steps = m_stepUsage[usage.runId];
    const QString id = usage.id();
    const auto held = std::find_if(steps.begin(), steps.end(), [&](const StepUsage &step) { return step.id() == id; });
    if (held != steps.end()) {
        if (*held == usage)
            return;
        *held = usage;
    } else {
        steps.append(usage);
    }
    Q_EMIT stepUsageChanged();
}

void TranscriptStore::markPartial(const QString &runId)
{
    // Collected first: a change must not move under the walk.
    QStringList streaming;
    for (const ChatMessage &row : messages())
        if (row.runId == runId && row.role == MessageRole::assistant && row.status == MessageStatus::streaming)
            streaming.append(row.id);
    for (const QString &id : streaming)
        m_model->store().update(id, [](ChatMessage &message) { message.status = MessageStatus::partial; },
                                {TranscriptModel::StatusRole});
}

bool TranscriptStore::takeProposal(const Proposal &incoming)
{
    for (const ChatMessage &row : messages()) {
        for (qsizetype i = 0; i < row.proposals.size(); ++i) {
            if (row.proposals.at(i).id != incoming.id)
                continue;
            // A decision made here or elsewhere is never undone by an older undecided copy.
            const Proposal &held = row.proposals.at(i);
            if (!isDecided(incoming.status) && isDecided(held.status))
                return false;
            ChatMessage changed = row;
            changed.proposals[i] = incoming;
            // A later copy of a saved memory may still carry the text first proposed: keep the one saved.
            if (incoming.status == ProposalStatus::saved && held.status == ProposalStatus::saved &&
                incoming.savedId == held.savedId && std::holds_alternative<MemoryProposal>(held.payload))
                changed.proposals[i].payload = held.payload;
            m_model->store().upsert(changed);
            return true;
        }
    }
    if (incoming.messageId) {
        if (const ChatMessage *row = message(*incoming.messageId)) {
            ChatMessage changed = *row;
            changed.proposals.append(incoming);
            m_model->store().upsert(changed);
            return true;
        }
    }
    // Its message has not arrived: the merge of that message picks it up.
    m_orphanProposals.insert(incoming.id, incoming);
    return false;
}

bool TranscriptStore::takeTaskStatus(const Delegation &task)
{
    bool changed = false;
    const QList<ChatMessage> rows = messages();
    for (const ChatMessage &row : rows) {
        for (qsizetype i = 0; i < row.delegations.size(); ++i) {
            if (row.delegations.at(i).taskId != task.id)
                continue;
            const DelegationStatus status = DelegationCard::effectiveStatus(row.delegations.at(i), task);
            if (status != row.delegations.at(i).status) {
                ChatMessage updated = row;
                updated.delegations[i].status = status;
                m_model->store().upsert(updated);
                changed = true;
            }
            break; // only the first reference of the task in each message
        }
    }
    return changed;
}

bool TranscriptStore::setSuggestionConnected(const std::function<bool(const ConnectionSuggestion &)> &matches,
                                             bool connected)
{
    bool changed = false;
    const QList<ChatMessage> rows = messages();
    for (const ChatMessage &row : rows) {
        ChatMessage updated = row;
        bool rowChanged = false;
        for (ConnectionSuggestion &suggestion : updated.connectionSuggestions)
            if (matches(suggestion) && suggestion.connected != connected) {
                suggestion.connected = connected;
                rowChanged = true;
            }
        if (rowChanged) {
            m_model->store().upsert(updated);
            changed = true;
        }
    }
    return changed;
}

QList<ToolCallSummary> TranscriptStore::mergeToolCalls(const QList<ToolCallSummary> &incoming,
                                                       const QList<ToolCallSummary> &existing)
{
    QList<ToolCallSummary> loose = m_looseToolCalls;
    QList<ToolCallSummary> merged = TranscriptMerge::toolCalls(incoming, existing, loose);
    setLooseToolCalls(std::move(loose));
    return merged;
}

QList<Proposal> TranscriptStore::mergeProposals(const QList<Proposal> &incoming, const QList<Proposal> &existing,
                                                const QString &messageId)
{
    return TranscriptMerge::proposals(incoming, existing, messageId, m_orphanProposals);
}

} // namespace kov

#include "moc_transcriptstore.cpp"
