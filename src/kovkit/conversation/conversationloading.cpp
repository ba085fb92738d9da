#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "core/limits.h"
#include "networking/api/kovapi.h"

#include <algorithm>

namespace kov {

namespace {

QList<Message> bySequence(QList<Message> messages)
{
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message &a, const Message &b) { return a.sequence < b.sequence; });
    return messages;
}

} // namespace

QCoro::Task<> ConversationModel::load()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> ConversationModel::refresh()
{
    co_await doRefresh(m_tasks.token());
}

QCoro::Task<> ConversationModel::loadOlder()
{
    return doLoadOlder(m_tasks.token());
}

QCoro::Task<> ConversationModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    co_await doRefresh(cancel);
    if (cancel.isCancelled())
        co_return;
    resolveDivider();
    setIsLoading(false);
}

QCoro::Task<bool> ConversationModel::doRefresh(CancelToken cancel)
{
    const std::optional<QString> previousActive = m_activeRunId;
    const auto session = m_services.session;
    const Outcome<Snapshot> snapshot =
        co_await session->attempt(m_services.api->snapshot(m_conversationId, cancel), cancel);
    if (snapshot.isCancelled())
        co_return false;
    if (!snapshot) {
        ++m_snapshotFailures;
        m_snapshotRetryAt = m_services.now().addMSecs(m_services.backoff.delay(m_snapshotFailures).count());
        handle(*snapshot.failure());
        co_return false;
    }
    m_snapshotFailures = 0;
    m_snapshotRetryAt.reset();
    apply(snapshot.value());
    setIsOffline(false);
    clearErrorKeepingUnsent();
    connectionRestored();

    QStringList reread;
    if (previousActive && previousActive != m_activeRunId)
        reread.append(*previousActive);
    if (const std::optional<QString> last = lastRunId();
        last && last != m_activeRunId && !reread.contains(*last) &&
        (!m_runs.contains(*last) || !isTerminal(m_runs.value(*last).status)))
        reread.append(*last);
    for (const QString &runId : std::as_const(reread)) {
        co_await syncRun(runId, cancel);
        if (cancel.isCancelled())
            co_return true;
    }
    co_return true;
}

bool ConversationModel::mayAskForSnapshot() const
{
    return !m_snapshotRetryAt || m_services.now() >= *m_snapshotRetryAt;
}

void ConversationModel::requestSnapshot()
{
    m_feed->requestSnapshot();
}

QCoro::Task<> ConversationModel::syncRun(QString runId, CancelToken cancel)
{
    const auto session = m_services.session;
    const Outcome<Run> run = co_await session->attempt(m_services.api->run(runId, cancel), cancel);
    if (run.isCancelled())
        co_return;
    if (!run) {
        if (const APIError *error = run.apiError(); error && error->isUnauthorized())
            handle(*run.failure());
        co_return;
    }
    registerRun(run.value(), false);
    saveTranscript();
}

void ConversationModel::apply(const Snapshot &snapshot)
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
    for (const Message &message : fresh) {
        ChatMessage row = ChatMessage::from(message);
        const ChatMessage *prior = m_transcript->message(message.id);
        row.toolCalls = mergeToolCalls(message.toolCalls, prior ? prior->toolCalls : QList<ToolCallSummary>());
        row.proposals = mergeProposals(message.proposals, prior ? prior->proposals : QList<Proposal>(), message.id);
        row.delegations = mergeDelegations(message.delegations, prior ? prior->delegations : QList<DelegationRef>());
        const std::optional<QString> activeId =
            snapshot.activeRun ? std::optional(snapshot.activeRun->id) : std::nullopt;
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
    m_transcript->store().replaceAll(std::move(rows));

    setHasMore(snapshot.recentMessages.size() >= Limits::pageSize);
    m_snapshotSequence = snapshot.lastSequence;
    m_cursor = snapshot.lastSequence;
    m_hasBaseline = true;
    m_needsSnapshot = false;

    if (snapshot.activeRun) {
        registerRun(*snapshot.activeRun, true);
        setActiveRunId(isActive(snapshot.activeRun->status) ? std::optional(snapshot.activeRun->id) : std::nullopt);
    } else {
        setActiveRunId(std::nullopt);
    }

    QList<Submission> queue;
    for (const Submission &submission : snapshot.queued)
        if (submission.status == SubmissionStatus::queued)
            queue.append(submission);
    setQueue(std::move(queue));

    QList<Steer> steers;
    for (const Steer &steer : std::as_const(m_steers)) {
        const bool listed = std::any_of(snapshot.pendingSteers.cbegin(), snapshot.pendingSteers.cend(),
                                        [&](const Steer &pending) { return pending.id == steer.id; });
        if (steer.status != SteerStatus::pending && !listed && m_activeRunId && steer.runId == *m_activeRunId)
            steers.append(steer);
    }
    steers.append(snapshot.pendingSteers);
    if (steers.size() > steerLimit)
        steers = steers.mid(steers.size() - steerLimit);
    setSteers(std::move(steers));

    // An answer that could not be read leaves the message waiting here until the service shows whether it
    // took it: a run or a queued message under its operation id settles it.
    if (m_pendingOperation && m_pendingAwaitsSnapshot) {
        const QString operationId = m_pendingOperation->operationId;
        const bool accepted =
            (snapshot.activeRun && snapshot.activeRun->operationId == operationId) ||
            std::any_of(snapshot.queued.cbegin(), snapshot.queued.cend(),
                        [&](const Submission &submission) { return submission.operationId == operationId; }) ||
            std::any_of(m_runs.cbegin(), m_runs.cend(), [&](const Run &run) { return run.operationId == operationId; });
        m_pendingAwaitsSnapshot = false;
        if (accepted) {
            m_cache.setDraftNow(m_draft, m_conversationId);
            clearPendingOperation();
        } else {
            // Given back under its operation id: sending it again is recognised as the same message.
            if (std::exchange(m_restoreWhenRefused, false))
                restoreDraft(m_pendingOperation->content);
            // One that the composer cannot send again as the same message (its files or skill are not there)
            // waits as not sent.
            if (!m_pendingOperation->retryOfRunId && (m_pendingOperation->attachments || m_pendingOperation->skill) &&
                !pendingOperationMatchesComposer(*m_pendingOperation))
                restoreUnsent(*m_pendingOperation);
        }
    }

    m_lastConfirmedAt = m_services.now();
    Q_EMIT lastConfirmedAtChanged();
    saveTranscript();
    syncApprovals(true);
}

void ConversationModel::registerRun(const Run &run, bool authoritative)
{
    const auto stored = m_runs.constFind(run.id);
    const bool known = stored != m_runs.cend();
    if (!authoritative && known) {
        if (rank(run.status) < rank(stored->status))
            return;
        if (run.status != stored->status && isTerminal(stored->status))
            return;
    }
    if (!known || *stored != run) {
        m_runOrder.insert(run.id, int(m_runOrder.size()) + 1);
        m_runs.insert(run.id, run);
        Q_EMIT runsChanged();
    }

    if (isActive(run.status) || isTerminal(run.status)) {
        QList<Submission> queue = m_queue;
        queue.removeIf([&](const Submission &submission) {
            return submission.operationId == run.operationId || submission.runId == run.id;
        });
        setQueue(std::move(queue));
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
            if (streaming)
                m_needsSnapshot = true; // the completed message has not come yet
        } else {
            markPartial(run.id);
        }
    }
}

QList<ToolCallSummary> ConversationModel::mergeToolCalls(const QList<ToolCallSummary> &incoming,
                                                         const QList<ToolCallSummary> &existing)
{
    if (incoming.isEmpty())
        return existing;
    QList<ToolCallSummary> merged;
    QSet<QString> incomingIds;
    for (const ToolCallSummary &call : incoming) {
        ToolCallSummary candidate = call;
        incomingIds.insert(call.id);
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&](const ToolCallSummary &other) { return other.id == call.id; });
        if (held != existing.cend() && rank(held->status) > rank(candidate.status))
            candidate = *held;
        const auto loose = std::find_if(m_looseToolCalls.cbegin(), m_looseToolCalls.cend(),
                                        [&](const ToolCallSummary &other) { return other.id == call.id; });
        if (loose != m_looseToolCalls.cend() && rank(loose->status) > rank(candidate.status))
            candidate = *loose;
        merged.append(candidate);
    }
    for (const ToolCallSummary &call : existing)
        if (!incomingIds.contains(call.id))
            merged.append(call);
    QList<ToolCallSummary> loose = m_looseToolCalls;
    loose.removeIf([&](const ToolCallSummary &call) { return incomingIds.contains(call.id); });
    setLooseToolCalls(std::move(loose));
    return merged;
}

QList<Proposal> ConversationModel::mergeProposals(const QList<Proposal> &incoming, const QList<Proposal> &existing,
                                                  const QString &messageId)
{
    QList<Proposal> merged;
    QSet<QString> ids;
    for (const Proposal &proposal : incoming) {
        Proposal candidate = proposal;
        if (const auto orphan = m_orphanProposals.constFind(proposal.id);
            orphan != m_orphanProposals.cend() && !isDecided(candidate.status) && isDecided(orphan->status))
            candidate = *orphan;
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&](const Proposal &other) { return other.id == candidate.id; });
        if (held != existing.cend() && isDecided(held->status) && !isDecided(candidate.status))
            candidate = *held;
        m_orphanProposals.remove(proposal.id);
        ids.insert(candidate.id);
        merged.append(candidate);
    }
    for (const Proposal &proposal : existing)
        if (!ids.contains(proposal.id)) {
            ids.insert(proposal.id);
            merged.append(proposal);
        }
    for (auto it = m_orphanProposals.begin(); it != m_orphanProposals.end();) {
        if (it->messageId == messageId && !ids.contains(it.key())) {
            ids.insert(it.key());
            merged.append(*it);
            it = m_orphanProposals.erase(it);
        } else {
            ++it;
        }
    }
    return merged;
}

QList<DelegationRef> ConversationModel::mergeDelegations(const QList<DelegationRef> &incoming,
                                                         const QList<DelegationRef> &existing)
{
    QList<DelegationRef> merged;
    QSet<QString> ids;
    for (const DelegationRef &reference : incoming) {
        DelegationRef candidate = reference;
        ids.insert(reference.taskId);
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&](const DelegationRef &other) { return other.taskId == reference.taskId; });
        if (held != existing.cend()) {
            const DelegationStatus &s = held->status;
            const DelegationStatus &r = reference.status;
            if (isTerminal(s) && !isTerminal(r))
                candidate.status = s;
            else if (isTerminal(r) && !isTerminal(s))
                candidate.status = r;
            else
                candidate.status = rank(s) < rank(r) ? r : s;
        }
        merged.append(candidate);
    }
    for (const DelegationRef &reference : existing)
        if (!ids.contains(reference.taskId))
            merged.append(reference);
    return merged;
}

void ConversationModel::syncApprovals(bool refreshPending)
{
    QStringList ids = referencedApprovalIds();
    if (ids.size() > 10)
        ids = ids.mid(ids.size() - 10);
    if (ids.isEmpty() || !m_approvals)
        return;
    m_tasks.spawn(m_approvals->ensure(ids, refreshPending));
}

QCoro::Task<> ConversationModel::doLoadOlder(CancelToken cancel)
{
    if (!m_hasMore || m_isLoadingOlder)
        co_return;
    std::optional<qint64> oldest;
    for (const ChatMessage &row : messages())
        if (row.sequence && (!oldest || *row.sequence < *oldest))
            oldest = row.sequence;
    if (!oldest)
        co_return;
    setIsLoadingOlder(true);
    const auto session = m_services.session;
    const Outcome<MessagesPage> page =
        co_await session->attempt(m_services.api->messages(m_conversationId, oldest, Limits::pageSize, cancel), cancel);
    if (page.isCancelled())
        co_return;
    if (!page) {
        handle(*page.failure());
        setIsLoadingOlder(false);
        co_return;
    }
    QList<Message> fresh;
    for (const Message &message : page->messages)
        if (!m_transcript->message(message.id))
            fresh.append(message);
    QList<ChatMessage> rows;
    for (const Message &message : bySequence(fresh))
        rows.append(ChatMessage::from(message));
    m_transcript->store().insert(0, rows);
    setHasMore(page->hasMore);
    setErrorMessage(std::nullopt);
    setIsLoadingOlder(false);
}

} // namespace kov
