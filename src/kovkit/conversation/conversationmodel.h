#pragma once

// One open conversation: a Kov's, a group's (over a Kov record made from the group) or a routine's history.
// The app model makes one per conversation id on first use and keeps it until the account stops or the Kov
// or group goes away. It is the façade the conversation screen binds to; the work is its collaborators', each
// with one job and, where it waits, its own task scope: TranscriptStore (rows, runs, lookups), TranscriptSync
// (snapshots, pages, live events), LiveFeed, Outbox (sending, the unsent message), RunControls (queue, steers,
// stops), ComposerDraft, SuggestionCards, ProposalActions, ReadTracking, TranscriptLinks (approvals and
// delegated tasks) and ConversationStatus (the error state and sink). Each shares the account's context
// (watch, clock, sleep, operation ids, workspace events). C++ callers reach them through the accessors; the
// model keeps identity and what QML binds.

#include "account/accountcontext.h"
#include "connections/approvalsmodel.h"
#include "conversation/backoff.h"
#include "conversation/chatmessage.h"
#include "conversation/composerdraft.h"
#include "conversation/conversationhost.h"
#include "conversation/conversationstatus.h"
#include "conversation/livefeed.h"
#include "conversation/outbox.h"
#include "conversation/phaseannouncer.h"
#include "conversation/proposalactions.h"
#include "conversation/readreporter.h"
#include "conversation/readtracking.h"
#include "conversation/replyphase.h"
#include "conversation/rowcards.h"
#include "conversation/runcontrols.h"
#include "conversation/suggestioncards.h"
#include "conversation/transcriptlinks.h"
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
#include "records/events.h"
#include "skills/skillcomposermodel.h"
#include "storage/accountcache.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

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
        std::optional<int> maxReconnectAttempts; // none: reconnect without limit
        Backoff backoff;
        // Shared collaborators; the model makes its own for each one not given.
        QPointer<UploadManager> uploads;
        QPointer<ApprovalsModel> approvals;
        QPointer<DelegationsModel> delegations;
        QPointer<SkillComposerModel> skillComposer;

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

    // Reads the cached draft, unconfirmed message and transcript; starts no task. The context's watch and
    // workspace events are the conversation's own when not given (its cache is `cache`).
    ConversationModel(AccountContext context, Services services, const Kov &kov, AccountCache cache,
                      QObject *parent = nullptr);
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

    // The collaborators, for C++ callers: the rows and runs and their lookups, the snapshots, pages and live
    // events, sending, the queue and steers, the composer's draft and parts, reading, proposals and cards.
    TranscriptStore *store() const { return m_store; }
    TranscriptSync *sync() const { return m_sync; }
    Outbox *outbox() const { return m_outbox; }
    RunControls *runControls() const { return m_controls; }
    ComposerDraft *composerDraft() const { return m_draft; }
    ReadTracking *reading() const { return m_reading; }
    ProposalActions *proposalActions() const { return m_proposalActions; }
    SuggestionCards *suggestions() const { return m_suggestions; }

    TranscriptModel *transcript() const { return m_store->model(); }
    QString activeRunIdText() const { return m_store->activeRunId().value_or(QString()); }
    bool isRunActive() const { return m_store->activeRunId().has_value(); }
    bool hasMore() const { return m_store->hasMore(); }
    // The composer's text. Every assignment is written to the account cache (an empty one removes it),
    // except while a send or steer clears the composer.
    QString draft() const { return m_draft->text(); }
    void setDraft(const QString &draft) { m_draft->setText(draft); }
    bool isSending() const { return m_outbox->isSending(); }
    bool isSteering() const { return m_controls->isSteering(); }

    // The live connection, loading and the error state.
    ConnectionState connection() const { return m_feed->state(); }
    bool isOffline() const { return m_status->isOffline(); }
    bool sessionEnded() const { return m_status->sessionEnded(); }
    bool isLoading() const { return m_sync->isLoading(); }
    bool isLoadingOlder() const { return m_sync->isLoadingOlder(); }
    std::optional<QString> errorMessage() const { return m_status->errorMessage(); }
    QString errorMessageText() const { return m_status->errorMessage().value_or(QString()); }
    Q_INVOKABLE void clearError();
    PhaseAnnouncer *announcer() const { return m_announcer; }
    ReadReporter *reads() const { return m_reading->reads(); }
    UploadManager *uploads() const { return m_uploads; }
    ApprovalsModel *approvals() const { return m_approvals; }
    DelegationsModel *delegations() const { return m_delegations; }
    SkillComposerModel *skillComposer() const { return m_skillComposer; }

    // The unsent message (see Outbox) and its row; empty when there is none.
    bool hasUnsentMessage() const { return m_outbox->hasUnsentMessage(); }
    QString unsentMessageId() const { return m_outbox->unsentMessageId(); }
    // The row's "Send again": the unsent message goes out in the outbox's own scope.
    Q_INVOKABLE void sendAgain() { m_outbox->sendAgain(); }

    // Asks the service to stop the working run (a group's round through the group).
    QCoro::Task<> cancelRun();

    // The live events of the conversation, until stopListening(); `asReconnect` starts in the reconnecting
    // state. Every connect refreshes from a snapshot and asks for the events after the cursor.
    void startListening(bool asReconnect);
    void stopListening();
    bool isListening() const { return m_feed->isListening(); }
    // The manual retry of the live connection.
    Q_INVOKABLE void reconnect();
    // The confirmed rows, as the account cache keeps them: only the last `AccountCache::messageLimit`.
    QList<Message> committedMessages() const;

    // What this conversation's stream says about the rest of the workspace is emitted here.
    WorkspaceEvents *workspaceEvents() const { return m_context.events; }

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
    // Derived composer and run state, computed on each read.
    RunPhase phase() const { return ReplyPhase::phase(*m_store, !m_controls->queue().isEmpty()); }
    QString phaseText() const { return ReplyPhase::phaseText(phase(), m_kovName); }
    std::optional<QString> runNotice() const { return ReplyPhase::runNotice(*m_store); }
    QString runNoticeText() const { return runNotice().value_or(QString()); }
    std::optional<QString> disconnectedNotice() const
    {
        return ReplyPhase::disconnectedNotice(connection(), isOffline(), m_kovName);
    }
    QString disconnectedNoticeText() const { return disconnectedNotice().value_or(QString()); }
    std::optional<QString> attachmentBlockReason() const { return m_draft->attachmentBlockReason(); }
    QString attachmentBlockReasonText() const { return attachmentBlockReason().value_or(QString()); }
    std::optional<QString> skillBlockReason() const { return m_draft->skillBlockReason(); }
    QString skillBlockReasonText() const { return skillBlockReason().value_or(QString()); }
    // Offline with an unsent message that still matches the composer: it goes out when the connection returns.
    bool hasPendingSend() const { return m_outbox->hasPendingSend(); }

    // Cards and work logs of rows.
    const RowCards *cards() const { return m_cards.get(); }
    // The skill editor made a skill from the proposal: it shows saved at once, then as the service has it.
    void skillProposalSaved(const QString &proposalId, const Skill &skill);

    // Connects what a reply suggests through the connectSuggestion hook (named apart from QObject::connect).
    QCoro::Task<> connectSuggested(ConnectionSuggestion suggestion)
    {
        return m_suggestions->connect(std::move(suggestion), connectSuggestion);
    }

    // Read tracking and the new-messages divider, driven by the conversation screen.
    Q_INVOKABLE void viewDidAppear() { m_reading->viewDidAppear(); }
    Q_INVOKABLE void viewDidDisappear() { m_reading->viewDidDisappear(); }
    Q_INVOKABLE void setWindowActive(bool active) { m_reading->setWindowActive(active); }
    Q_INVOKABLE void messageDidAppear(const QString &messageId);
    Q_INVOKABLE void messageDidDisappear(const QString &messageId);
    QString unreadDividerIdText() const { return m_reading->dividerId().value_or(QString()); }

Q_SIGNALS:
    void derivedStateChanged();
    void unreadDividerIdChanged();

private:
    void wireDerivedState();
    void makeReadTracking(std::shared_ptr<ReadAPI> api, const Kov &kov);
    void makeProposalActions(std::shared_ptr<SkillsMemoryAPI> api);

    PhaseAnnouncer *m_announcer = nullptr;
    std::unique_ptr<RowCards> m_cards;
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
    void hasMoreChanged();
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
    void hasUnsentMessageChanged();

private:
    // After a snapshot: the unsent message's sentence stays until the message went out.
    void clearErrorKeepingUnsent();

    // The one error sink (see ConversationStatus).
    void handle(const Failure &failure) { m_status->handle(failure); }
    void saveTranscript() override;

    // A snapshot must settle what a submit left open: asked for at once, in its own task, with the backoff.
    void requestSnapshot() override { m_feed->requestSnapshot(); }
    void setSnapshotNeeded() override { m_sync->setSnapshotNeeded(); }
    void wireSync();

    // What the outbox and the run controls ask of this conversation.
    bool conversationArchived() const override { return m_isArchived; }
    bool conversationReadOnly() const override { return m_isReadOnly; }
    bool conversationIsGroup() const override { return m_isGroup; }
    bool conversationOffline() const override { return isOffline(); }
    bool conversationEnded() const override { return sessionEnded(); }
    void report(const Failure &failure) override { handle(failure); }
    void showError(const std::optional<QString> &text) override { m_status->setErrorMessage(text); }
    void sending() override { m_reading->removeDivider(); }
    void reached() override { m_status->setOffline(false); }
    void messageConfirmed(const Message &message) override { m_sync->upsert(message); }
    void runConfirmed(const Run &run) override { m_sync->registerRun(run, false); }
    QCoro::Task<> syncRun(QString runId, CancelToken cancel) override
    {
        return m_sync->syncRun(std::move(runId), std::move(cancel));
    }
    QCoro::Task<bool> reload(CancelToken cancel) override { return m_sync->refresh(std::move(cancel)); }
    void forwardCollaboratorSignals();

    // The live events: what the live feed asks of this conversation (the transcript's part is the sync's).
    QString feedConversationId() const override { return m_conversationId; }
    bool feedEnded() const override { return sessionEnded(); }
    void feedConnected() override;
    void feedFailed(const Failure &failure) override { handle(failure); }

    AccountContext m_context;
    std::unique_ptr<WorkspaceEvents> m_ownEvents; // when the context brings none
    AccountCache m_cache;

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
    ConversationStatus *m_status = nullptr; // offline, ended, the error sentence
    std::unique_ptr<LiveFeed> m_feed;       // listens, reconnects and asks for snapshots
    TranscriptSync *m_sync = nullptr;       // snapshots, pages and the live events

    // Read tracking.
    ReadTracking *m_reading = nullptr;
    TranscriptLinks *m_links = nullptr;

    // Collaborators.
    QPointer<UploadManager> m_uploads;
    QPointer<ApprovalsModel> m_approvals;
    QPointer<DelegationsModel> m_delegations;
    QPointer<SkillComposerModel> m_skillComposer;
};

} // namespace kov
