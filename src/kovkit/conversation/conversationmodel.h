#pragma once

// One open conversation: a Kov's, a group's (over a Kov record made from the group) or a routine's history.
// The app model makes one per conversation id on first use and keeps it until the account stops or the Kov
// or group goes away. It is the façade the conversation screen binds to; the work is its collaborators', each
// with one job and, where it waits, its own task scope: TranscriptStore (rows, runs, lookups), TranscriptSync
// (snapshots, pages, live events), LiveFeed, Outbox (sending, the unsent message), RunControls (queue, steers,
// stops), ComposerDraft, SuggestionCards, ProposalActions, ReadTracking, TranscriptLinks (approvals and
// delegated tasks) and ConversationStatus (the error state and sink). Each shares the account's context
// (watch, clock, sleep, operation ids, workspace events). ConversationParts makes them, joins them and answers
// what they ask of the conversation; C++ callers reach them through the accessors; the model keeps what QML
// binds and tells it of changes.

#include "account/accountcontext.h"
#include "conversation/conversationparts.h"
#include "conversation/phaseannouncer.h"
#include "conversation/readreporter.h"
#include "conversation/replyphase.h"
#include "conversation/transcriptmodel.h"
#include "networking/workspaceevents.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ConversationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString conversationId READ conversationId CONSTANT FINAL)
    Q_PROPERTY(QString kovId READ kovId CONSTANT FINAL)
    Q_PROPERTY(QString kovName READ kovName NOTIFY kovNameChanged FINAL)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY isArchivedChanged FINAL)
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY isGroupChanged FINAL)
    Q_PROPERTY(bool isGroupActive READ isGroupActive NOTIFY isGroupActiveChanged FINAL)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY isReadOnlyChanged FINAL)
    Q_PROPERTY(QString activeRunId READ activeRunIdText NOTIFY activeRunIdChanged FINAL)
    Q_PROPERTY(bool isRunActive READ isRunActive NOTIFY activeRunIdChanged FINAL)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged FINAL)
    Q_PROPERTY(kov::ReadReporter *reads READ reads CONSTANT FINAL)
    Q_PROPERTY(kov::TranscriptModel *transcript READ transcript CONSTANT FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isLoadingOlder READ isLoadingOlder NOTIFY isLoadingOlderChanged FINAL)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged FINAL)
    Q_PROPERTY(bool isSteering READ isSteering NOTIFY isSteeringChanged FINAL)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged FINAL)
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY sessionEndedChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool hasUnsentMessage READ hasUnsentMessage NOTIFY hasUnsentMessageChanged FINAL)
    Q_PROPERTY(QString unsentMessageId READ unsentMessageId NOTIFY hasUnsentMessageChanged FINAL)

public:
    // The service families and the shared collaborators (see ConversationServices).
    using Services = ConversationServices;

    // Reads the cached draft, unconfirmed message and transcript; starts no task. The context's watch and
    // workspace events are the conversation's own when not given (its cache is `cache`).
    ConversationModel(AccountContext context, Services services, const Kov &kov, AccountCache cache,
                      QObject *parent = nullptr);
    ~ConversationModel() override;

    // Identity and what the app model drives.
    QString conversationId() const { return m_parts->identity.conversationId; }
    QString kovId() const { return m_parts->identity.kovId; }
    QString kovName() const { return m_parts->identity.kovName; }
    bool isArchived() const { return m_parts->identity.isArchived; }
    bool isGroup() const { return m_parts->identity.isGroup; }
    bool isGroupActive() const { return m_parts->identity.isGroupActive; }
    void setIsGroupActive(bool active);
    bool isReadOnly() const { return m_parts->identity.isReadOnly; }
    void setIsReadOnly(bool readOnly);
    // The name of the account's Kov that wrote a reply of a group's conversation; nothing when the account no
    // longer lists it.
    std::optional<QString> memberName(const QString &kovId) const { return m_context.queries.nameOfKov(kovId); }

    // Marks the model as a group conversation; stopping it then stops the group's round through `stop`.
    void configureAsGroup(std::function<QCoro::Task<>()> stop);
    // A newer record of the same Kov (or group): name and archived state follow it; the read position and
    // the unread count known at opening only ever grow.
    void update(const Kov &kov);

    // The collaborators, for C++ callers: the rows and runs and their lookups, the snapshots, pages and live
    // events, sending, the queue and steers, the composer's draft and parts, reading, proposals and cards.
    TranscriptStore *store() const { return m_parts->store; }
    TranscriptSync *sync() const { return m_parts->sync; }
    Outbox *outbox() const { return m_parts->outbox; }
    RunControls *runControls() const { return m_parts->controls; }
    ComposerDraft *composerDraft() const { return m_parts->draft; }
    ReadTracking *reading() const { return m_parts->reading; }
    ProposalActions *proposalActions() const { return m_parts->proposalActions; }
    SuggestionCards *suggestions() const { return m_parts->suggestions; }

    TranscriptModel *transcript() const { return m_parts->store->model(); }
    QString activeRunIdText() const { return m_parts->store->activeRunId().value_or(QString()); }
    bool isRunActive() const { return m_parts->store->activeRunId().has_value(); }
    bool hasMore() const { return m_parts->store->hasMore(); }
    // The composer's text. Every assignment is written to the account cache (an empty one removes it),
    // except while a send or steer clears the composer.
    QString draft() const { return m_parts->draft->text(); }
    void setDraft(const QString &draft) { m_parts->draft->setText(draft); }
    bool isSending() const { return m_parts->outbox->isSending(); }
    bool isSteering() const { return m_parts->controls->isSteering(); }

    // The live connection, loading and the error state.
    ConnectionState connection() const { return m_parts->feed->state(); }
    bool isOffline() const { return m_parts->status->isOffline(); }
    bool sessionEnded() const { return m_parts->status->sessionEnded(); }
    bool isLoading() const { return m_parts->sync->isLoading() || m_parts->readsCachedRows(); }
    bool isLoadingOlder() const { return m_parts->sync->isLoadingOlder(); }
    std::optional<QString> errorMessage() const { return m_parts->status->errorMessage(); }
    QString errorMessageText() const { return m_parts->status->errorMessage().value_or(QString()); }
    Q_INVOKABLE void clearError();
    PhaseAnnouncer *announcer() const { return m_announcer; }
    ReadReporter *reads() const { return m_parts->reading->reads(); }
    UploadManager *uploads() const { return m_parts->uploads; }
    ApprovalsModel *approvals() const { return m_parts->approvals; }
    DelegationsModel *delegations() const { return m_parts->delegations; }
    SkillComposerModel *skillComposer() const { return m_parts->skillComposer; }

    // The unsent message (see Outbox) and its row; empty when there is none.
    bool hasUnsentMessage() const { return m_parts->outbox->hasUnsentMessage(); }
    QString unsentMessageId() const { return m_parts->outbox->unsentMessageId(); }
    // The row's "Send again": the unsent message goes out in the outbox's own scope.
    Q_INVOKABLE void sendAgain() { m_parts->outbox->sendAgain(); }

    // Asks the service to stop the working run (a group's round through the group).
    QCoro::Task<> awaitCancelRun();

    // The live events of the conversation, until stopListening(); `asReconnect` starts in the reconnecting
    // state. Every connect refreshes from a snapshot and asks for the events after the cursor.
    void startListening(bool asReconnect);
    void stopListening();
    bool isListening() const { return m_parts->feed->isListening(); }
    // The screen went: listening stops, unless a reply is on its way (a run, a queued message, a send, or one
    // waiting to go out by itself, which the connection's return sends). Then it goes on until the reply has
    // ended and the service has said what it left unread, which only this conversation's stream may carry, so
    // that the sidebar marks the Kov; starting or stopping ends the wait.
    void stopListeningWhenIdle();
    // Whether the model may go with nothing lost, a new one made from the cache standing in its place: no screen
    // shows it, it does not listen, no reply, send or unsent message waits, the composer holds no attachment
    // or skill (its text is in the cache already), and its cached transcript is not still being decoded.
    bool canBeLetGo() const;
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
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY derivedStateChanged FINAL)
    Q_PROPERTY(QString runNotice READ runNoticeText NOTIFY derivedStateChanged FINAL)
    Q_PROPERTY(QString disconnectedNotice READ disconnectedNoticeText NOTIFY derivedStateChanged FINAL)
    Q_PROPERTY(QString attachmentBlockReason READ attachmentBlockReasonText NOTIFY derivedStateChanged FINAL)
    Q_PROPERTY(QString skillBlockReason READ skillBlockReasonText NOTIFY derivedStateChanged FINAL)
    Q_PROPERTY(bool hasPendingSend READ hasPendingSend NOTIFY derivedStateChanged FINAL)
    Q_PROPERTY(QString unreadDividerId READ unreadDividerIdText NOTIFY unreadDividerIdChanged FINAL)

public:
    // Derived composer and run state, computed on each read.
    RunPhase phase() const { return ReplyPhase::phase(*m_parts->store, !m_parts->controls->queue().isEmpty()); }
    QString phaseText() const { return ReplyPhase::phaseText(phase(), m_parts->identity.kovName); }
    std::optional<QString> runNotice() const { return ReplyPhase::runNotice(*m_parts->store); }
    QString runNoticeText() const { return runNotice().value_or(QString()); }
    std::optional<QString> disconnectedNotice() const
    {
        return ReplyPhase::disconnectedNotice(connection(), isOffline(), m_parts->identity.kovName);
    }
    QString disconnectedNoticeText() const { return disconnectedNotice().value_or(QString()); }
    std::optional<QString> attachmentBlockReason() const { return m_parts->draft->attachmentBlockReason(); }
    QString attachmentBlockReasonText() const { return attachmentBlockReason().value_or(QString()); }
    std::optional<QString> skillBlockReason() const { return m_parts->draft->skillBlockReason(); }
    QString skillBlockReasonText() const { return skillBlockReason().value_or(QString()); }
    // A message goes out by itself, and where it waits (see Outbox::pendingSend).
    bool hasPendingSend() const { return m_parts->outbox->hasPendingSend(); }
    PendingSend pendingSend() const { return m_parts->outbox->pendingSend(); }

    // Cards and work logs of rows.
    const RowCards *cards() const { return m_parts->cards.get(); }
    // The skill editor made a skill from the proposal: it shows saved at once, then as the service has it.
    void skillProposalSaved(const QString &proposalId, const Skill &skill);

    // Connects what a reply suggests through the connectSuggestion hook (named apart from QObject::connect); it
    // goes on when the row that asked scrolls away.
    void connectSuggested(ConnectionSuggestion suggestion)
    {
        m_parts->suggestions->connect(std::move(suggestion), connectSuggestion);
    }

    // Read tracking and the new-messages divider, driven by the conversation screen.
    Q_INVOKABLE void viewDidAppear() { m_parts->reading->viewDidAppear(); }
    Q_INVOKABLE void viewDidDisappear() { m_parts->reading->viewDidDisappear(); }
    Q_INVOKABLE void setWindowActive(bool active) { m_parts->reading->setWindowActive(active); }
    Q_INVOKABLE void messageDidAppear(const QString &messageId);
    Q_INVOKABLE void messageDidDisappear(const QString &messageId);
    QString unreadDividerIdText() const { return m_parts->reading->dividerId().value_or(QString()); }

Q_SIGNALS:
    void derivedStateChanged();
    void unreadDividerIdChanged();

private:
    void wireDerivedState();
    void forwardCollaboratorSignals();

    PhaseAnnouncer *m_announcer = nullptr;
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
    bool hasReplyOnItsWay() const;
    void unreadNoted(const KovUnreadEvent &event);

    std::unique_ptr<WorkspaceEvents> m_ownEvents; // when the context brings none; made with the context
    AccountContext m_context;
    ConversationParts *m_parts = nullptr; // identity and the collaborators; the first child
    bool m_stopsWhenIdle = false;
};

} // namespace kov
