#pragma once

// One open conversation: a Kov's, a group's (over a Kov record made from the group) or a routine's history.
// The app model makes one per conversation id on first use and keeps it until the account stops or the Kov
// or group goes away. It is the façade the conversation screen binds to: its properties, invokables and
// signals join the collaborators that do the work, each with one job and, where it waits, its own task scope:
// TranscriptStore (the rows, runs and their lookups and merges), TranscriptSync (snapshots, pages and the live
// events), LiveFeed (listening, reconnecting, snapshot retries), Outbox (sending, retries, the unsent message,
// resending after a reconnect), RunControls (the queue, steers, withdrawals, stops), ComposerDraft (the
// composer's text and parts), SuggestionCards, ProposalActions and ReadTracking (the read reporter and the
// "New messages" divider). Its own members: conversationmodel.cpp (construction, state, the error sink),
// conversationlive.cpp (the feed and the sync joined to the rest), conversationderived.cpp (announcements,
// cards, work logs), conversationproposals.cpp (proposals and task statuses).

#include "connections/approvalsmodel.h"
#include "conversation/backoff.h"
#include "conversation/chatmessage.h"
#include "conversation/composerdraft.h"
#include "conversation/conversationhost.h"
#include "conversation/livefeed.h"
#include "conversation/outbox.h"
#include "conversation/proposalactions.h"
#include "conversation/readreporter.h"
#include "conversation/readtracking.h"
#include "conversation/replyphase.h"
#include "conversation/runcontrols.h"
#include "conversation/suggestioncards.h"
#include "conversation/transcriptmodel.h"
#include "conversation/transcriptstore.h"
#include "conversation/transcriptsync.h"
#include "conversation/unreaddivider.h"
#include "conversation/worklog.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "delegation/delegationcard.h"
#include "delegation/delegationsmodel.h"
#include "files/uploadmanager.h"
#include "networking/operationid.h"
#include "networking/outcome.h"
#include "networking/workspaceevents.h"
#include "records/account.h"
#include "records/activity.h"
#include "records/awareness.h"
#include "records/events.h"
#include "records/files.h"
#include "records/githubconnection.h"
#include "records/group.h"
#include "records/mcpconnection.h"
#include "records/memory.h"
#include "records/pendingoperation.h"
#include "records/queue.h"
#include "records/readstate.h"
#include "records/routine.h"
#include "skills/skillcomposermodel.h"
#include "storage/accountcache.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kov {

class EventStreaming;
class ApprovalsAPI;
class ConnectionsAPI;
class ConversationAPI;
class DelegationAPI;
class FilesAPI;
class ReadAPI;
class SkillsMemoryAPI;
class SessionWatch;

class ConversationModel : public QObject, private LiveFeed::Conversation, private ConversationHost
{
    Q_OBJECT
    Q_PROPERTY(QString conversationId READ conversationId CONSTANT)
    Q_PROPERTY(QString kovId READ kovId CONSTANT)
    Q_PROPERTY(QString kovName READ kovName NOTIFY kovNameChanged)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY isArchivedChanged)
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY isGroupChanged)
    Q_PROPERTY(bool isGroupActive READ isGroupActive NOTIFY isGroupActiveChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY isReadOnlyChanged)
    Q_PROPERTY(QString activeRunId READ activeRunIdText NOTIFY activeRunIdChanged)
    Q_PROPERTY(bool isRunActive READ isRunActive NOTIFY activeRunIdChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(kov::ReadReporter *reads READ reads CONSTANT)
    Q_PROPERTY(kov::TranscriptModel *transcript READ transcript CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingOlder READ isLoadingOlder NOTIFY isLoadingOlderChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isSteering READ isSteering NOTIFY isSteeringChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY sessionEndedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasUnsentMessage READ hasUnsentMessage NOTIFY hasUnsentMessageChanged)
    Q_PROPERTY(QString unsentMessageId READ unsentMessageId NOTIFY hasUnsentMessageChanged)

public:
    struct Services
    {
        // The service families the conversation calls: its transcript and runs, read positions, and the
        // memories and proposals of replies.
        std::shared_ptr<ConversationAPI> conversationAPI;
        std::shared_ptr<ReadAPI> readAPI;
        std::shared_ptr<SkillsMemoryAPI> memoryAPI;
        // The families of the collaborators it makes when none is given (uploads, approvals, delegated tasks,
        // the skill composer).
        std::shared_ptr<FilesAPI> filesAPI;
        std::shared_ptr<ApprovalsAPI> approvalsAPI;
        std::shared_ptr<DelegationAPI> delegationAPI;
        std::shared_ptr<ConnectionsAPI> connectionsAPI;
        std::shared_ptr<EventStreaming> events;
        MakeOperationId makeOperationId = &OperationID::make;
        Sleep sleep = realSleep();
        std::optional<int> maxReconnectAttempts; // none: reconnect without limit
        Backoff backoff;
        Now now = systemNow;
        // Shared collaborators; the model makes its own for each one not given.
        QPointer<UploadManager> uploads;
        QPointer<ApprovalsModel> approvals;
        QPointer<DelegationsModel> delegations;
        QPointer<SkillComposerModel> skillComposer;
        // The unauthorized hook; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
        // Where the account hears of workspace events from this conversation's stream; one of its own when
        // not given.
        std::shared_ptr<WorkspaceEvents> workspaceEvents;

        // Every family from one object that serves them all (the service's client, a fake).
        template <class API>
        void useFamiliesOf(const std::shared_ptr<API> &api)
        {
            conversationAPI = api;
            readAPI = api;
            memoryAPI = api;
            filesAPI = api;
            approvalsAPI = api;
            delegationAPI = api;
            connectionsAPI = api;
        }
    };

    using PendingSteer = RunControls::PendingSteer;

    // How many ids of applied text deltas are remembered, oldest forgotten first.
    static constexpr qsizetype deltaMemory = TranscriptSync::deltaMemory;
    // How many steers are kept.
    static constexpr qsizetype steerLimit = RunControls::steerLimit;

    // Reads the cached draft, unconfirmed message and transcript; starts no task.
    ConversationModel(Services services, const Kov &kov, AccountCache cache, QObject *parent = nullptr);
    ~ConversationModel() override;

    // Identity and what the app model drives.
    QString conversationId() const { return m_conversationId; }
    QString kovId() const { return m_kovId; }
    QString kovName() const { return m_kovName; }
    bool isArchived() const { return m_isArchived; }
    bool isGroup() const { return m_isGroup; }
    bool isGroupActive() const { return m_isGroupActive; }
    void setIsGroupActive(bool active);
    bool isReadOnly() const { return m_isReadOnly; }
    void setIsReadOnly(bool readOnly);

    // Marks the model as a group conversation; stopping it then stops the group's round through `stop`.
    void configureAsGroup(std::function<QCoro::Task<>()> stop);
    // A newer record of the same Kov (or group): name and archived state follow it; the read position and
    // the unread count known at opening only ever grow.
    void update(const Kov &kov);

    // Transcript and runs.
    TranscriptModel *transcript() const { return m_store->model(); }
    TranscriptStore *store() const { return m_store; }
    // In sequence order; rows not confirmed yet come last.
    const QList<ChatMessage> &messages() const { return m_store->messages(); }
    const QHash<QString, Run> &runs() const { return m_store->runs(); }
    const QHash<QString, QList<StepUsage>> &stepUsage() const { return m_store->stepUsage(); }
    std::optional<QString> activeRunId() const { return m_store->activeRunId(); }
    QString activeRunIdText() const { return activeRunId().value_or(QString()); }
    void setActiveRunId(const std::optional<QString> &runId) { m_store->setActiveRunId(runId); }
    bool isRunActive() const { return activeRunId().has_value(); }
    bool hasMore() const { return m_store->hasMore(); }
    const QList<ToolCallSummary> &looseToolCalls() const { return m_store->looseToolCalls(); }

    // The composer, queue and steering.
    // The composer's text. Every assignment is written to the account cache (an empty one removes it),
    // except while a send or steer clears the composer.
    QString draft() const { return m_draft->text(); }
    void setDraft(const QString &draft) { m_draft->setText(draft); }
    const QList<Submission> &queue() const { return m_controls->queue(); }
    const QList<Steer> &steers() const { return m_controls->steers(); }
    bool isSending() const { return m_outbox->isSending(); }
    bool isSteering() const { return m_controls->isSteering(); }
    const std::optional<PendingOperation> &pendingOperation() const { return m_outbox->pendingOperation(); }
    const std::optional<PendingSteer> &pendingSteer() const { return m_controls->pendingSteer(); }
    Outbox *outbox() const { return m_outbox; }
    RunControls *runControls() const { return m_controls; }

    // The live connection and loading.
    ConnectionState connection() const { return m_feed->state(); }
    bool isOffline() const { return m_isOffline; }
    std::optional<QDateTime> lastConfirmedAt() const { return m_sync->lastConfirmedAt(); }
    bool sessionEnded() const { return m_sessionEnded; }
    bool isLoading() const { return m_sync->isLoading(); }
    bool isLoadingOlder() const { return m_sync->isLoadingOlder(); }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    Q_INVOKABLE void clearError();
    std::optional<Announcement> announcement() const { return m_announcement; }
    bool hasBaseline() const { return m_sync->hasBaseline(); }
    qint64 snapshotSequence() const { return m_sync->snapshotSequence(); }
    bool needsSnapshot() const { return m_sync->needsSnapshot(); }
    // The highest live sequence applied; every connect asks for the events after it.
    qint64 cursor() const { return m_sync->cursor(); }

    qint64 openUnreadCount() const { return m_reading->openUnreadCount(); }
    ReadReporter *reads() const { return m_reading->reads(); }
    UploadManager *uploads() const { return m_uploads; }
    ApprovalsModel *approvals() const { return m_approvals; }
    DelegationsModel *delegations() const { return m_delegations; }
    SkillComposerModel *skillComposer() const { return m_skillComposer; }

    // Loading. None of these fails: failures become the model's error state.
    QCoro::Task<> load() { return m_sync->load(); }
    QCoro::Task<> refresh() { return m_sync->refreshInScope(); }
    QCoro::Task<> loadOlder() { return m_sync->loadOlder(); }
    // Installs a snapshot: the transcript takes its rows with row-level changes (its view keeps its place),
    // runs, queue and steers follow it.
    void apply(const Snapshot &snapshot) { m_sync->apply(snapshot); }

    // Sending.
    QCoro::Task<> send() { return m_outbox->send(); }
    QCoro::Task<> retryLastRun() { return m_outbox->retryLastRun(); }
    // A message with attachments or a skill that was on its way when the app last closed cannot be matched
    // against the composer again (its files and skill choice are not restored): it shows as not sent, with
    // its sentence, until it goes out again under its operation id, with its files and skill: when the
    // connection is back, when the user sends it again from its row, or when the composer sends its text.
    bool hasUnsentMessage() const { return m_outbox->hasUnsentMessage(); }
    // The row of the unsent message; empty when there is none.
    QString unsentMessageId() const { return m_outbox->unsentMessageId(); }
    QCoro::Task<> resendUnsent() { return m_outbox->resendUnsent(); }
    // The row's "Send again": resendUnsent() in the outbox's own scope.
    Q_INVOKABLE void sendAgain() { m_outbox->sendAgain(); }

    // Withdraw, steer and stop.
    QCoro::Task<> withdraw(Submission submission) { return m_controls->withdraw(std::move(submission)); }
    QCoro::Task<> steer() { return m_controls->steer(); }
    // Asks the service to stop the working run (a group's round through the group).
    QCoro::Task<> cancelRun();

    // The live events of the conversation, until stopListening(); `asReconnect` starts in the reconnecting
    // state. Every connect refreshes from a snapshot and asks for the events after the cursor.
    void startListening(bool asReconnect);
    void stopListening();
    bool isListening() const { return m_feed->isListening(); }
    // The manual retry of the live connection.
    Q_INVOKABLE void reconnect();

    // One live event of the stream.
    void apply(const EventEnvelope &envelope) { m_sync->apply(envelope); }
    // Every still-streaming reply row of the run becomes partial.
    void markPartial(const QString &runId) { m_store->markPartial(runId); }
    QStringList referencedApprovalIds() const { return m_store->referencedApprovalIds(); }

    // Derived state that the engine's own operations read.
    bool hasDraftText() const { return m_draft->hasText(); }
    bool draftTooLong() const { return m_draft->isTooLong(); }
    bool isQueueFull() const { return m_controls->isQueueFull(); }
    static QString queueFullText() { return RunControls::queueFullText(); }
    bool canSend() const { return m_outbox->canSend(); }
    bool canSteer() const { return m_controls->canSteer(); }
    bool canRetry() const { return m_outbox->canRetry(); }
    bool isStopping() const { return m_controls->isStopping(); }
    std::optional<Run> activeRun() const { return m_store->activeRun(); }
    std::optional<Run> lastRun() const { return m_store->lastRun(); }
    std::optional<QString> lastRunId() const { return m_store->lastRunId(); }
    std::optional<QString> retryContent(const QString &runId) const { return m_store->retryContent(runId); }
    // The confirmed rows, as the account cache keeps them: only the last `AccountCache::messageLimit`.
    QList<Message> committedMessages() const;
    bool pendingOperationMatchesComposer(const PendingOperation &operation) const
    {
        return m_draft->matches(operation);
    }

    // What this conversation's stream says about the rest of the workspace is emitted here.
    WorkspaceEvents *workspaceEvents() const { return m_services.workspaceEvents.get(); }

    // Services the app model fills; each is called only when set.
    std::function<QCoro::Task<ConnectionOutcome>(ConnectionSuggestion)> connectSuggestion;
    std::function<QCoro::Task<>()> groupStop;

    // Derived state, proposals, read tracking
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY derivedStateChanged)
    Q_PROPERTY(QString runNotice READ runNoticeText NOTIFY derivedStateChanged)
    Q_PROPERTY(QString disconnectedNotice READ disconnectedNoticeText NOTIFY derivedStateChanged)
    Q_PROPERTY(QString attachmentBlockReason READ attachmentBlockReasonText NOTIFY derivedStateChanged)
    Q_PROPERTY(QString skillBlockReason READ skillBlockReasonText NOTIFY derivedStateChanged)
    Q_PROPERTY(bool hasPendingSend READ hasPendingSend NOTIFY derivedStateChanged)
    Q_PROPERTY(QString unreadDividerId READ unreadDividerIdText NOTIFY unreadDividerIdChanged)

public:
    // The skill proposal a skill editor is prefilled from.
    struct SkillProposal
    {
        QString id;
        SkillDefinition definition;
    };
    static constexpr std::chrono::milliseconds dividerGrace = UnreadDivider::grace;

    // Derived composer and run state, computed on each read.
    RunPhase phase() const { return ReplyPhase::phase(*m_store, !queue().isEmpty()); }
    QString phaseText() const { return ReplyPhase::phaseText(phase(), m_kovName); }
    std::optional<QString> runNotice() const { return ReplyPhase::runNotice(*m_store); }
    QString runNoticeText() const { return runNotice().value_or(QString()); }
    std::optional<QString> disconnectedNotice() const
    {
        return ReplyPhase::disconnectedNotice(connection(), m_isOffline, m_kovName);
    }
    QString disconnectedNoticeText() const { return disconnectedNotice().value_or(QString()); }
    std::optional<QString> attachmentBlockReason() const { return m_draft->attachmentBlockReason(); }
    QString attachmentBlockReasonText() const { return attachmentBlockReason().value_or(QString()); }
    std::optional<QString> skillBlockReason() const { return m_draft->skillBlockReason(); }
    QString skillBlockReasonText() const { return skillBlockReason().value_or(QString()); }
    // Offline with an unsent message that still matches the composer: it goes out when the connection returns.
    bool hasPendingSend() const { return m_outbox->hasPendingSend(); }
    QList<Steer> activeSteers() const { return m_controls->activeSteers(); }

    // Files, cards and work logs of rows.
    // The newest row that attaches or creates the file names it.
    std::optional<QString> fileName(const QString &fileId) const { return m_store->fileName(fileId); }
    QList<CitationItem> citationItems(const ChatMessage &message) const { return m_store->citationItems(message); }
    QList<ArtifactCard> artifactCards(const ChatMessage &message) const;
    std::optional<WorkLog> workLog(const ChatMessage &message) const;
    std::optional<WorkLog> looseWorkLog() const { return m_store->looseWorkLog(); }
    QStringList modelIds(const QString &runId) const { return m_store->modelIds(runId); }

    // Proposals and delegated tasks.
    std::optional<Proposal> proposal(const QString &id) const { return m_store->proposal(id); }
    // One card per task the reply delegated, in its order, from the newest copy of each task known.
    QList<DelegationCard> delegationCards(const ChatMessage &message) const;
    // None for a reply that delegated nothing.
    std::optional<DelegationSummary> delegationSummary(const ChatMessage &message) const;
    // What the user does with proposals is the proposal actions'; these forward to them.
    ProposalActions *proposalActions() const { return m_proposalActions; }
    const QHash<QString, MemoryDraft> &memoryDrafts() const { return m_proposalActions->memoryDrafts(); }
    const QSet<QString> &proposalBusy() const { return m_proposalActions->busy(); }
    const QHash<QString, ProposalIssue> &proposalIssues() const { return m_proposalActions->issues(); }
    MemoryDraft memoryDraft(const Proposal &proposal) const { return m_proposalActions->memoryDraft(proposal); }
    void setMemoryContent(const QString &content, const Proposal &proposal)
    {
        m_proposalActions->setMemoryContent(content, proposal);
    }
    void setMemoryScope(MemoryScope scope, const Proposal &proposal)
    {
        m_proposalActions->setMemoryScope(scope, proposal);
    }
    static std::optional<MemoryScope> suggestedScope(const Proposal &proposal)
    {
        return ProposalActions::suggestedScope(proposal);
    }
    std::optional<QString> memoryValidation(const Proposal &proposal) const
    {
        return m_proposalActions->memoryValidation(proposal);
    }
    QCoro::Task<std::optional<MemoryRecord>> saveMemory(Proposal proposal)
    {
        return m_proposalActions->saveMemory(std::move(proposal));
    }
    QCoro::Task<bool> dismiss(Proposal proposal) { return m_proposalActions->dismiss(std::move(proposal)); }
    void clearProposalIssue(const QString &proposalId) { m_proposalActions->clearIssue(proposalId); }
    // The skill editor made a skill from the proposal: it shows saved at once, then as the service has it.
    void skillProposalSaved(const QString &proposalId, const Skill &skill);
    static std::optional<SkillProposal> skillProposal(const ChatMessage &message);

    // Connection suggestions.
    ConnectionSuggestionState suggestionState(const ConnectionSuggestion &suggestion) const
    {
        return m_suggestions->state(suggestion);
    }
    // Connects what a reply suggests through the connectSuggestion hook (named apart from QObject::connect).
    QCoro::Task<> connectSuggested(ConnectionSuggestion suggestion)
    {
        return m_suggestions->connect(std::move(suggestion), connectSuggestion);
    }

    // Read tracking and the new-messages divider, driven by the conversation screen.
    Q_INVOKABLE void viewDidAppear() { m_reading->viewDidAppear(); }
    Q_INVOKABLE void viewDidDisappear() { m_reading->viewDidDisappear(); }
    Q_INVOKABLE void setWindowActive(bool active) { m_reading->setWindowActive(active); }
    void messageDidAppear(const ChatMessage &message) { m_reading->messageDidAppear(message, m_isReadOnly); }
    void messageDidDisappear(const ChatMessage &message) { m_reading->messageDidDisappear(message); }
    Q_INVOKABLE void messageDidAppear(const QString &messageId);
    Q_INVOKABLE void messageDidDisappear(const QString &messageId);
    std::optional<QString> unreadDividerId() const { return m_reading->dividerId(); }
    QString unreadDividerIdText() const { return unreadDividerId().value_or(QString()); }
    ReadTracking *reading() const { return m_reading; }

Q_SIGNALS:
    void derivedStateChanged();
    void memoryDraftsChanged();
    void proposalBusyChanged();
    void proposalIssuesChanged();
    void suggestionsChanged();
    void unreadDividerIdChanged();

private:
    void wireDerivedState();
    void announcePhase();
    ProposalActions *makeProposalActions();
    ReadTracking *makeReadTracking(const Kov &kov);

    std::optional<RunPhase> m_announcedPhase;
    bool m_phaseCheckQueued = false;
    ProposalActions *m_proposalActions = nullptr;
    SuggestionCards *m_suggestions = nullptr;
    // End of derived state, proposals, read tracking

Q_SIGNALS:
    void kovNameChanged();
    void isArchivedChanged();
    void isGroupChanged();
    void isGroupActiveChanged();
    void isReadOnlyChanged();
    void activeRunIdChanged();
    void draftChanged();
    void runsChanged();
    void stepUsageChanged();
    void hasMoreChanged();
    void looseToolCallsChanged();
    void queueChanged();
    void steersChanged();
    void isSendingChanged();
    void isSteeringChanged();
    void connectionChanged();
    void isOfflineChanged();
    void lastConfirmedAtChanged();
    void sessionEndedChanged();
    void isLoadingChanged();
    void isLoadingOlderChanged();
    void errorMessageChanged();
    void announcementChanged();
    void hasUnsentMessageChanged();

private:
    // State setters: each notifies only on a change.
    void setIsOffline(bool offline);
    void setSessionEnded(bool ended);
    void setErrorMessage(const std::optional<QString> &message);
    // After a snapshot: the unsent message's sentence stays until the message went out.
    void clearErrorKeepingUnsent();
    void announce(const QString &text);

    // The one error sink: a cancel shows nothing, a network failure marks the model offline, a
    // session-ending answer stops listening (the session watch reports it), the rest becomes errorMessage.
    void handle(const Failure &failure);
    void saveTranscript() override;

    // A snapshot must settle what a submit left open: asked for at once, in its own task, with the backoff.
    void requestSnapshot() override { m_feed->requestSnapshot(); }
    void syncApprovals(bool refreshPending);
    void wireSync();

    // What the outbox and the run controls ask of this conversation.
    bool conversationArchived() const override { return m_isArchived; }
    bool conversationReadOnly() const override { return m_isReadOnly; }
    bool conversationIsGroup() const override { return m_isGroup; }
    bool conversationOffline() const override { return m_isOffline; }
    bool conversationEnded() const override { return m_sessionEnded; }
    void report(const Failure &failure) override { handle(failure); }
    void showError(const std::optional<QString> &text) override { setErrorMessage(text); }
    void sending() override { m_reading->removeDivider(); }
    void reached() override { setIsOffline(false); }
    void messageConfirmed(const Message &message) override { m_sync->upsert(message); }
    void runConfirmed(const Run &run) override { m_sync->registerRun(run, false); }
    QCoro::Task<> syncRun(QString runId, CancelToken cancel) override
    {
        return m_sync->syncRun(std::move(runId), std::move(cancel));
    }
    QCoro::Task<bool> reload(CancelToken cancel) override { return m_sync->refresh(std::move(cancel)); }
    void forwardCollaboratorSignals();

    // The live events: what the live feed asks of this conversation.
    QString feedConversationId() const override { return m_conversationId; }
    std::optional<qint64> resumeAfter() const override { return m_sync->resumeAfter(); }
    bool feedEnded() const override { return m_sessionEnded; }
    bool snapshotNeeded() const override { return m_sync->needsSnapshot(); }
    void setSnapshotNeeded() override { m_sync->setSnapshotNeeded(); }
    bool maySnapshot() const override { return m_sync->maySnapshot(); }
    int snapshotFailures() const override { return m_sync->snapshotFailures(); }
    QCoro::Task<bool> takeSnapshot(CancelToken cancel) override { return m_sync->refresh(std::move(cancel)); }
    void feedConnected() override;
    void feedFailed(const Failure &failure) override { handle(failure); }
    void applyEvent(const EventEnvelope &envelope) override { m_sync->apply(envelope); }

    // Where proposals, tasks and read tracking join the rest.
    void applyProposal(const Proposal &proposal);
    void applyTask(const Delegation &task);

    Services m_services;
    AccountCache m_cache;
    TaskScope m_tasks;

    // Identity.
    QString m_conversationId;
    QString m_kovId;
    QString m_kovName;
    bool m_isArchived = false;
    bool m_isGroup = false;
    bool m_isGroupActive = false;
    bool m_isReadOnly = false;

    // Transcript and runs.
    TranscriptStore *m_store = nullptr;

    // The composer, what it sends, and the controls of the working run.
    ComposerDraft *m_draft = nullptr;
    RunControls *m_controls = nullptr;
    Outbox *m_outbox = nullptr;

    // The live connection and loading.
    bool m_isOffline = false;
    bool m_sessionEnded = false;
    std::optional<QString> m_errorMessage;
    std::optional<Announcement> m_announcement;
    int m_announcementCounter = 0;
    std::unique_ptr<LiveFeed> m_feed; // listens, reconnects and asks for snapshots
    TranscriptSync *m_sync = nullptr; // snapshots, pages and the live events

    // Read tracking.
    ReadTracking *m_reading = nullptr;

    // Collaborators.
    QPointer<UploadManager> m_uploads;
    QPointer<ApprovalsModel> m_approvals;
    QPointer<DelegationsModel> m_delegations;
    QPointer<SkillComposerModel> m_skillComposer;
};

} // namespace kov
