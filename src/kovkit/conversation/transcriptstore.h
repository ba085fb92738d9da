#pragma once

// What one conversation knows of its history: the rows (the TranscriptModel the screen lists), the runs and
// their step usage, the working run, the tool calls that found no row, and what came before its row (files,
// proposals). It merges what arrives with what it holds, so that nothing already further along goes back,
// and answers the lookups the rest of the conversation asks. It does no I/O and starts no task; its caller
// saves the transcript when a change says so.

#include "conversation/chatmessage.h"
#include "conversation/transcriptmodel.h"
#include "conversation/transcriptrows.h"
#include "conversation/worklog.h"
#include "records/queue.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace kov {

class TranscriptStore : public QObject
{
    Q_OBJECT

public:
    // What taking a run changed beyond the run itself.
    struct RunTaken
    {
        bool taken = false;       // false: what was held is further along
        bool awaitsReply = false; // completed while its reply still streams: a snapshot brings the reply
    };

    explicit TranscriptStore(QObject *parent = nullptr);

    TranscriptModel *model() const { return m_model; }
    // In sequence order; rows not confirmed yet come last.
    const QList<ChatMessage> &messages() const { return m_model->messages(); }
    const ChatMessage *message(const QString &id) const { return m_model->message(id); }
    const QHash<QString, Run> &runs() const { return m_runs; }
    const QHash<QString, QList<StepUsage>> &stepUsage() const { return m_stepUsage; }
    std::optional<QString> activeRunId() const { return m_activeRunId; }
    void setActiveRunId(const std::optional<QString> &runId);
    bool hasMore() const { return m_hasMore; }
    void setHasMore(bool hasMore);
    const QList<ToolCallSummary> &looseToolCalls() const { return m_looseToolCalls; }

    // Lookups.
    std::optional<Run> activeRun() const;
    // The newest run by creation, the later arrival first among equals.
    std::optional<Run> lastRun() const;
    // The run of the newest row that has one.
    std::optional<QString> lastRunId() const { return TranscriptRows::lastRunId(messages()); }
    // The text of the confirmed user message that started the run.
    std::optional<QString> retryContent(const QString &runId) const
    {
        return TranscriptRows::retryContent(messages(), runId);
    }
    // The confirmed rows, as the account cache keeps them: only the last `AccountCache::messageLimit`.
    QList<Message> committedMessages(const QString &conversationId, qsizetype limit) const
    {
        return TranscriptRows::committedMessages(messages(), conversationId, limit);
    }
    // The approval ids of the rows' tool calls in transcript order, then of the loose ones.
    QStringList referencedApprovalIds() const;
    std::optional<Proposal> proposal(const QString &id) const { return TranscriptRows::proposal(messages(), id); }
    // The newest row that attaches or creates the file names it.
    std::optional<QString> fileName(const QString &fileId) const
    {
        return TranscriptRows::fileName(messages(), fileId);
    }
    QList<CitationItem> citationItems(const ChatMessage &message) const;
    // The work log of a row; `tasks` are the newest copies of delegated tasks known.
    std::optional<WorkLog> workLog(const ChatMessage &message, const QHash<QString, Delegation> &tasks,
                                   const QHash<QString, Action> &actions = {}) const;
    std::optional<WorkLog> looseWorkLog() const;
    QStringList modelIds(const QString &runId) const;

    // Rows.
    void resetRows(QList<ChatMessage> rows);
    // The account cache's rows, which may come after the service's: those older than every confirmed row held
    // go on top, any held already or newer stay as they are (the service's are newer than the cache's).
    void takeCachedRows(const QList<Message> &messages);
    void putRow(const ChatMessage &row, std::optional<int> at = std::nullopt);
    void removeRow(const QString &id);
    // A confirmed message, merged with its row when there is one; its echoes among the unconfirmed rows go.
    // False when the row held is further along and stays.
    bool upsert(const Message &message);
    // The rows of a snapshot, listed anew row by row; older confirmed rows and unconfirmed ones stay.
    void takeSnapshotRows(const Snapshot &snapshot);
    // A page of older messages: those not listed yet go on top.
    void insertOlder(const QList<Message> &messages);

    // What arrives in pieces.
    void takeRun(const Run &run, bool authoritative, RunTaken *result = nullptr);
    // False when the message's row is missing (its start was missed).
    bool appendText(const QString &messageId, const QString &text);
    void takeToolCall(const ToolCallSummary &call, const std::optional<QString> &runId);
    void takeArtifact(const ArtifactCreated &artifact);
    void takeStepUsage(const StepUsage &usage);
    // Every still-streaming reply row of the run becomes partial.
    void markPartial(const QString &runId);
    // Each returns whether a row changed (the caller saves the transcript).
    bool takeProposal(const Proposal &proposal);
    bool takeTaskStatus(const Delegation &task);
    bool setSuggestionConnected(const std::function<bool(const ConnectionSuggestion &)> &matches, bool connected);

Q_SIGNALS:
    void activeRunIdChanged();
    void runsChanged();
    void stepUsageChanged();
    void hasMoreChanged();
    void looseToolCallsChanged();

private:
    void setLooseToolCalls(QList<ToolCallSummary> calls);
    QList<ToolCallSummary> mergeToolCalls(const QList<ToolCallSummary> &incoming,
                                          const QList<ToolCallSummary> &existing);
    QList<Proposal> mergeProposals(const QList<Proposal> &incoming, const QList<Proposal> &existing,
                                   const QString &messageId);

    TranscriptModel *m_model = nullptr;
    QHash<QString, Run> m_runs;
    QHash<QString, int> m_runOrder; // arrival order by run id
    QHash<QString, QList<StepUsage>> m_stepUsage;
    std::optional<QString> m_activeRunId;
    bool m_hasMore = false;
    QList<ToolCallSummary> m_looseToolCalls;          // tool calls with no row to go to
    QHash<QString, QList<FileRef>> m_orphanArtifacts; // by message id: files that came before their row
    QHash<QString, Proposal> m_orphanProposals;       // by proposal id: proposals whose row is not here yet
};

} // namespace kov
