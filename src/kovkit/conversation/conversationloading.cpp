#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "core/limits.h"
#include "networking/api/kovapi.h"

#include <algorithm>

namespace kov {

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
    const std::optional<QString> previousActive = activeRunId();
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
    if (previousActive && previousActive != activeRunId())
        reread.append(*previousActive);
    if (const std::optional<QString> last = lastRunId();
        last && last != activeRunId() && !reread.contains(*last) &&
        (!runs().contains(*last) || !isTerminal(runs().value(*last).status)))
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
    m_store->takeSnapshotRows(snapshot);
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

    m_controls->takeSnapshot(snapshot);
    m_outbox->takeSnapshot(snapshot);

    m_lastConfirmedAt = m_services.now();
    Q_EMIT lastConfirmedAtChanged();
    saveTranscript();
    syncApprovals(true);
}

void ConversationModel::registerRun(const Run &run, bool authoritative)
{
    TranscriptStore::RunTaken taken;
    m_store->takeRun(run, authoritative, &taken);
    if (!taken.taken)
        return;
    m_controls->runTaken(run);
    if (taken.awaitsReply)
        m_needsSnapshot = true;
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
    if (!hasMore() || m_isLoadingOlder)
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
    m_store->insertOlder(page->messages);
    m_store->setHasMore(page->hasMore);
    setErrorMessage(std::nullopt);
    setIsLoadingOlder(false);
}

} // namespace kov
