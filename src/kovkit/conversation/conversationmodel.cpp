#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "connections/approvalsmodel.h"
#include "delegation/delegationsmodel.h"
#include "files/uploadmanager.h"
#include "networking/api/approvalsapi.h"
#include "networking/api/connectionsapi.h"
#include "networking/api/conversationapi.h"
#include "networking/api/delegationapi.h"
#include "networking/api/filesapi.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/eventstream.h"
#include "skills/skillcomposermodel.h"

#include "core/limits.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kov {

ConversationModel::ConversationModel(AccountContext context, Services services, const Kov &kov, AccountCache cache,
                                     QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_cache(std::move(cache))
    , m_conversationId(kov.conversationId)
    , m_kovId(kov.id)
    , m_kovName(kov.name)
    , m_isArchived(kov.isArchived())
{
    if (!m_context.events) {
        m_ownEvents = std::make_unique<WorkspaceEvents>();
        m_context.events = m_ownEvents.get();
    }
    m_context.cache = m_cache;
    m_status = new ConversationStatus(this);
    connect(m_status, &ConversationStatus::isOfflineChanged, this, &ConversationModel::isOfflineChanged);
    connect(m_status, &ConversationStatus::sessionEndedChanged, this, &ConversationModel::sessionEndedChanged);
    connect(m_status, &ConversationStatus::errorMessageChanged, this, &ConversationModel::errorMessageChanged);
    // The session watch reports the end of the session; this conversation only stops listening.
    connect(m_status, &ConversationStatus::ended, this, &ConversationModel::stopListening);

    // Shared collaborators are used as given; a missing one is this conversation's own.
    m_uploads = services.uploads;
    if (!m_uploads)
        m_uploads = new UploadManager(m_context, {services.filesAPI}, this);
    m_approvals = services.approvals;
    if (!m_approvals)
        m_approvals = new ApprovalsModel(m_context, {services.approvalsAPI, true}, this);
    m_delegations = services.delegations;
    if (!m_delegations) {
        DelegationsModel::Services delegations;
        delegations.api = services.delegationAPI;
        m_delegations = new DelegationsModel(m_context, std::move(delegations), this);
    }
    m_skillComposer = services.skillComposer;
    if (!m_skillComposer) {
        m_skillComposer =
            new SkillComposerModel(AccountContext::watchedBy(m_context.session),
                                   {services.memoryAPI, services.connectionsAPI, services.filesAPI}, m_kovId, this);
    }

    QList<ChatMessage> rows;
    const QList<Message> cached = m_cache.messages(m_conversationId);
    rows.reserve(cached.size());
    for (const Message &message : cached)
        rows.append(ChatMessage::from(message));
    m_store = new TranscriptStore(this);
    m_store->resetRows(std::move(rows));
    m_draft = new ComposerDraft(m_cache, m_conversationId, m_uploads, m_skillComposer, this);
    m_controls = new RunControls(m_context, {services.conversationAPI}, *this, *m_store, *m_draft, this);
    m_outbox = new Outbox(m_context, {services.conversationAPI, m_conversationId}, m_cache, *this, *m_store, *m_draft,
                          *m_controls, this);
    m_sync = new TranscriptSync(m_context, {services.conversationAPI, services.backoff, m_conversationId}, *m_store,
                                *m_controls, *m_outbox, this);
    m_feed = std::make_unique<LiveFeed>(
        m_context, LiveFeed::Services{services.events, services.maxReconnectAttempts, services.backoff},
        static_cast<LiveFeed::Conversation &>(*this), *m_sync);
    connect(m_feed.get(), &LiveFeed::stateChanged, this, &ConversationModel::connectionChanged);
    m_links = new TranscriptLinks(*m_store, *m_sync, m_approvals, m_delegations, this);
    m_suggestions = new SuggestionCards(*m_store, this);
    m_cards = std::make_unique<RowCards>(*m_store, m_delegations, [this] { return m_kovName; });
    makeReadTracking(services.readAPI, kov);
    forwardCollaboratorSignals();
    wireSync();

    makeProposalActions(services.memoryAPI);
    wireDerivedState();
}

ConversationModel::~ConversationModel() = default;

void ConversationModel::makeReadTracking(std::shared_ptr<ReadAPI> api, const Kov &kov)
{
    // Reports wait while the conversation is offline or its live connection is being re-made.
    auto canReport = [this] {
        return !isOffline() && !sessionEnded() &&
               (connection() == ConnectionState::connecting || connection() == ConnectionState::connected);
    };
    m_reading = new ReadTracking(m_context, {std::move(api), m_conversationId, std::move(canReport)}, *m_store, this);
    if (kov.unread)
        m_reading->noteUnread(kov.unread->lastReadSequence, kov.unread->count);
    connect(m_reading, &ReadTracking::dividerIdChanged, this, &ConversationModel::unreadDividerIdChanged);
    connect(m_reading, &ReadTracking::sessionRefused, this, &ConversationModel::handle);
}

void ConversationModel::makeProposalActions(std::shared_ptr<SkillsMemoryAPI> api)
{
    m_proposalActions = new ProposalActions(m_context, {std::move(api), m_kovId}, this);
    connect(m_proposalActions, &ProposalActions::proposalAnswered, this, [this](const Proposal &proposal) {
        if (m_store->takeProposal(proposal))
            saveTranscript();
    });
    connect(m_proposalActions, &ProposalActions::sessionRefused, m_status, &ConversationStatus::endSession);
}

void ConversationModel::skillProposalSaved(const QString &proposalId, const Skill &skill)
{
    if (std::optional<Proposal> found = m_store->proposal(proposalId))
        m_proposalActions->skillSaved(std::move(*found), skill);
}

void ConversationModel::messageDidAppear(const QString &messageId)
{
    if (const ChatMessage *row = m_store->message(messageId))
        m_reading->messageDidAppear(ChatMessage(*row), m_isReadOnly);
}

void ConversationModel::messageDidDisappear(const QString &messageId)
{
    if (const ChatMessage *row = m_store->message(messageId))
        m_reading->messageDidDisappear(ChatMessage(*row));
}

void ConversationModel::clearErrorKeepingUnsent()
{
    m_status->setErrorMessage(hasUnsentMessage() ? std::optional(Outbox::unsentSentence()) : std::nullopt);
}

QCoro::Task<> ConversationModel::cancelRun()
{
    if (m_isGroup && groupStop) {
        // The hook holds what it needs; this model may go while it runs.
        const auto stop = groupStop;
        co_await stop();
        co_return;
    }
    co_await m_controls->stopRun();
}

void ConversationModel::setIsGroupActive(bool active)
{
    if (m_isGroupActive == active)
        return;
    m_isGroupActive = active;
    Q_EMIT isGroupActiveChanged();
}

void ConversationModel::setIsReadOnly(bool readOnly)
{
    if (m_isReadOnly == readOnly)
        return;
    m_isReadOnly = readOnly;
    Q_EMIT isReadOnlyChanged();
}

void ConversationModel::configureAsGroup(std::function<QCoro::Task<>()> stop)
{
    groupStop = std::move(stop);
    if (m_isGroup)
        return;
    m_isGroup = true;
    Q_EMIT isGroupChanged();
}

void ConversationModel::update(const Kov &kov)
{
    if (m_kovName != kov.name) {
        m_kovName = kov.name;
        Q_EMIT kovNameChanged();
    }
    if (m_isArchived != kov.isArchived()) {
        m_isArchived = kov.isArchived();
        Q_EMIT isArchivedChanged();
    }
    if (kov.unread)
        m_reading->noteUnread(kov.unread->lastReadSequence, kov.unread->count);
}

void ConversationModel::clearError()
{
    m_status->setErrorMessage(std::nullopt);
}

void ConversationModel::saveTranscript()
{
    m_cache.saveMessages(committedMessages(), m_conversationId);
}

QList<Message> ConversationModel::committedMessages() const
{
    return m_store->committedMessages(m_conversationId, AccountCache::messageLimit);
}

void ConversationModel::forwardCollaboratorSignals()
{
    connect(m_draft, &ComposerDraft::textChanged, this, &ConversationModel::draftChanged);
    connect(m_controls, &RunControls::queueChanged, this, &ConversationModel::queueChanged);
    connect(m_controls, &RunControls::steersChanged, this, &ConversationModel::steersChanged);
    connect(m_controls, &RunControls::isSteeringChanged, this, &ConversationModel::isSteeringChanged);
    connect(m_outbox, &Outbox::isSendingChanged, this, &ConversationModel::isSendingChanged);
    connect(m_outbox, &Outbox::hasUnsentMessageChanged, this, &ConversationModel::hasUnsentMessageChanged);
    connect(m_store, &TranscriptStore::activeRunIdChanged, this, &ConversationModel::activeRunIdChanged);
    connect(m_store, &TranscriptStore::runsChanged, this, &ConversationModel::runsChanged);
    connect(m_store, &TranscriptStore::hasMoreChanged, this, &ConversationModel::hasMoreChanged);
}

} // namespace kov

#include "moc_conversationmodel.cpp"
