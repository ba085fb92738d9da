#pragma once

// Keeps one conversation's transcript in line with the service: loads snapshots (with the backoff after
// failed ones) and older pages, reads runs again, and applies the live events in sequence order, noting
// duplicates and gaps. What it changes goes to the transcript store, the run controls and the outbox; what the
// stream says about the rest of the workspace goes to the account's WorkspaceEvents. The rest the
// conversation hears through its signals.

#include "account/accountcontext.h"
#include "conversation/backoff.h"
#include "conversation/livefeed.h"
#include "conversation/outbox.h"
#include "conversation/runcontrols.h"
#include "conversation/transcriptstore.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/events.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace kov {

class ConversationAPI;
class SessionWatch;
class WorkspaceEvents;

class TranscriptSync : public QObject, public LiveFeed::Transcript
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ConversationAPI> api;
        Backoff backoff;
        QString conversationId;
    };

    // How many ids of applied text deltas are remembered, oldest forgotten first.
    static constexpr qsizetype deltaMemory = 1024;

    // The context's workspace events are never null here.
    TranscriptSync(AccountContext context, Services services, TranscriptStore &store, RunControls &controls,
                   Outbox &outbox, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isLoadingOlder() const { return m_isLoadingOlder; }
    std::optional<QDateTime> lastConfirmedAt() const { return m_lastConfirmedAt; }
    bool hasBaseline() const { return m_hasBaseline; }
    qint64 snapshotSequence() const { return m_snapshotSequence; }
    bool needsSnapshot() const override { return m_needsSnapshot; }
    void setSnapshotNeeded() override { m_needsSnapshot = true; }
    // The highest live sequence applied; every connect asks for the events after it.
    qint64 cursor() const { return m_cursor; }
    // The sequence the stream resumes after; none before the first snapshot.
    std::optional<qint64> resumeAfter() const override;
    int snapshotFailures() const override { return m_snapshotFailures; }
    // False while the backoff after failed snapshots runs: live events then do not ask for one.
    bool maySnapshot() const override;

    // None of these fails: a failure is reported through failed().
    QCoro::Task<> awaitLoad();
    QCoro::Task<> awaitLoadOlder();
    // False when no snapshot was applied.
    QCoro::Task<bool> refresh(CancelToken cancel) override;
    QCoro::Task<> awaitSyncRun(QString runId, CancelToken cancel);
    QCoro::Task<> awaitRefreshInScope();

    // Installs a snapshot: the transcript takes its rows with row-level changes, runs, queue and steers follow.
    void apply(const Snapshot &snapshot);
    void apply(const EventEnvelope &envelope) override;
    void upsert(const Message &message);
    void registerRun(const Run &run, bool authoritative);

Q_SIGNALS:
    void isLoadingChanged();
    void isLoadingOlderChanged();
    void lastConfirmedAtChanged();
    void failed(const Failure &failure);
    // The service answered a request (a snapshot, a page, a run) or sent a live event: it is reached.
    void reached();
    // A snapshot was applied after a request.
    void refreshed();
    // The first load ended.
    void loaded();
    void olderLoaded();
    // A change the account cache should keep.
    void transcriptChanged();
    // The rows refer to approvals (again); `refreshPending` reads the pending ones anew.
    void approvalsReferenced(bool refreshPending);
    void approvalUpdated(const Approval &approval);
    void connectionUpdated(const Connection &connection);
    void mcpConnectionUpdated(const McpConnection &connection);
    void taskUpdated(const Delegation &task);
    void readStateUpdated(const ReadState &state);

private:
    void setIsLoading(bool loading);
    void setIsLoadingOlder(bool loading);
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doLoadOlder(CancelToken cancel);
    // False when the event lies beyond the cursor's next sequence: a snapshot must fill the gap.
    bool noteGap(const EventEnvelope &envelope);
    void applyDelta(const MessageDelta &delta, const EventEnvelope &envelope);
    void noteDelta(const QString &id);

    AccountContext m_context; // the watch, the clock and the workspace events
    Services m_services;
    TranscriptStore &m_store;
    RunControls &m_controls;
    Outbox &m_outbox;
    TaskScope m_tasks;

    bool m_isLoading = false;
    bool m_isLoadingOlder = false;
    std::optional<QDateTime> m_lastConfirmedAt;
    int m_snapshotFailures = 0; // snapshots failed in a row
    std::optional<QDateTime> m_snapshotRetryAt;
    bool m_hasBaseline = false;
    qint64 m_snapshotSequence = 0;
    bool m_needsSnapshot = false;
    qint64 m_cursor = 0;
    // The last snapshot gave no place in the sequence (below zero, or the top of the range, after which no
    // event could come): the cursor stands at the newest row it held, and the next event beyond takes its place.
    bool m_cursorUnsure = false;
    QSet<QString> m_seenDeltaIds;
    std::deque<QString> m_seenDeltaOrder;
};

} // namespace kov
