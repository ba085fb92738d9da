#pragma once

// The collaborators of one open conversation, made from the cached transcript and joined together: what the
// sync reports reaches the error state, the read tracking, the cards and the saved transcript, and what the
// outbox, the run controls and the live feed ask of the conversation is answered here. The conversation
// model owns one and binds its properties to the collaborators; the collaborators are children of it.

#include "account/accountcontext.h"
#include "connections/approvalsmodel.h"
#include "conversation/backoff.h"
#include "conversation/composerdraft.h"
#include "conversation/conversationhost.h"
#include "conversation/conversationstatus.h"
#include "conversation/livefeed.h"
#include "conversation/outbox.h"
#include "conversation/proposalactions.h"
#include "conversation/readtracking.h"
#include "conversation/rowcards.h"
#include "conversation/runcontrols.h"
#include "conversation/suggestioncards.h"
#include "conversation/transcriptlinks.h"
#include "conversation/transcriptstore.h"
#include "conversation/transcriptsync.h"
#include "delegation/delegationsmodel.h"
#include "files/uploadmanager.h"
#include "records/account.h"
#include "skills/skillcomposermodel.h"
#include "storage/accountcache.h"

#include <QFutureWatcher>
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

struct ConversationServices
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

class ConversationParts final : public QObject, private LiveFeed::Conversation, private ConversationHost
{
public:
    // Who the conversation is and what the app model set on it.
    struct Identity
    {
        QString conversationId;
        QString kovId;
        QString kovName;
        bool isArchived = false;
        bool isGroup = false;
        bool isGroupActive = false;
        bool isReadOnly = false;
    };

    // `context` carries the conversation's watch, events and cache. A child of `owner`, made before anything
    // else of it, so that the collaborators (its children) go while what they ask of the conversation stays.
    ConversationParts(QObject &owner, const AccountContext &context, ConversationServices services, const Kov &kov,
                      AccountCache cache);
    ~ConversationParts() override;

    // The confirmed rows, as the account cache keeps them: only the last `AccountCache::messageLimit`.
    QList<Message> committedMessages() const;
    // Writes the confirmed rows and the finished runs of their replies; while the cached transcript is still
    // decoded aside, once its rows are taken, so that what is written never leaves them out.
    void saveTranscript() override;
    // Whether the cached transcript is still decoded aside (a long reply's): its rows come when it is.
    bool readsCachedRows() const { return m_cachedRows != nullptr; }
    // Called once the rows decoded aside are in the transcript.
    std::function<void()> cachedRowsTaken;

    Identity identity;
    AccountCache cache;
    ConversationStatus *status = nullptr; // offline, ended, the error sentence
    QPointer<UploadManager> uploads;
    QPointer<ApprovalsModel> approvals;
    QPointer<DelegationsModel> delegations;
    QPointer<SkillComposerModel> skillComposer;
    TranscriptStore *store = nullptr;
    ComposerDraft *draft = nullptr;
    RunControls *controls = nullptr;
    Outbox *outbox = nullptr;
    TranscriptSync *sync = nullptr; // snapshots, pages and the live events
    TranscriptLinks *links = nullptr;
    SuggestionCards *suggestions = nullptr;
    ReadTracking *reading = nullptr;
    ProposalActions *proposalActions = nullptr;
    std::unique_ptr<RowCards> cards;
    std::unique_ptr<LiveFeed> feed; // listens, reconnects and asks for snapshots; goes first

private:
    void makeReadTracking(const AccountContext &context, std::shared_ptr<ReadAPI> api, const Kov &kov);
    void makeProposalActions(const AccountContext &context, std::shared_ptr<SkillsMemoryAPI> api);
    void wireSync();
    // The finished runs of `messages` (the cached rows) go to the cache when they changed, each with the tokens
    // of its steps where the run itself gives none: a reply's work log shows them after a restart, when the
    // service's messages and snapshot no longer carry them.
    void saveRuns(const QList<Message> &messages);
    QList<Run> m_savedRuns;
    void takeSavedRuns();
    void takeCachedRows(const QList<Message> &messages);
    QFutureWatcher<QList<Message>> *m_cachedRows = nullptr;
    bool m_saveDue = false; // asked for while the cached rows were decoded aside
    // After a snapshot: the unsent message's sentence stays until the message went out.
    void clearErrorKeepingUnsent();

    // What the outbox and the run controls ask of this conversation.
    bool conversationArchived() const override { return identity.isArchived; }
    bool conversationReadOnly() const override { return identity.isReadOnly; }
    bool conversationIsGroup() const override { return identity.isGroup; }
    bool conversationOffline() const override { return status->isOffline(); }
    bool conversationConnected() const override { return feed->state() == ConnectionState::connected; }
    bool conversationEnded() const override { return status->sessionEnded(); }
    void report(const Failure &failure) override { status->handle(failure); }
    void showError(const std::optional<QString> &text) override { status->setErrorMessage(text); }
    void sending() override { reading->removeDivider(); }
    void reached() override { status->setOffline(false); }
    void messageConfirmed(const Message &message) override { sync->upsert(message); }
    void runConfirmed(const Run &run) override { sync->registerRun(run, false); }
    QCoro::Task<> syncRun(QString runId, CancelToken cancel) override
    {
        return sync->awaitSyncRun(std::move(runId), std::move(cancel));
    }
    QCoro::Task<bool> reload(CancelToken cancel) override { return sync->refresh(std::move(cancel)); }
    // A snapshot must settle what a submit left open: asked for at once, in its own task, with the backoff.
    void requestSnapshot() override { feed->requestSnapshot(); }
    void setSnapshotNeeded() override { sync->setSnapshotNeeded(); }

    // The live events: what the live feed asks of this conversation (the transcript's part is the sync's).
    QString feedConversationId() const override { return identity.conversationId; }
    bool feedEnded() const override { return status->sessionEnded(); }
    void feedConnected() override;
    void feedFailed(const Failure &failure) override { status->handle(failure); }
};

} // namespace kov
