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

ConversationModel::ConversationModel(Services services, const Kov &kov, AccountCache cache, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_cache(std::move(cache))
    , m_conversationId(kov.conversationId)
    , m_kovId(kov.id)
    , m_kovName(kov.name)
    , m_isArchived(kov.isArchived())
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
    if (!m_services.workspaceEvents)
        m_services.workspaceEvents = std::make_shared<WorkspaceEvents>();

    LiveFeed::Services feed;
    feed.events = m_services.events;
    feed.session = m_services.session;
    feed.sleep = m_services.sleep;
    feed.maxReconnectAttempts = m_services.maxReconnectAttempts;
    feed.backoff = m_services.backoff;
    m_feed = std::make_unique<LiveFeed>(std::move(feed), static_cast<LiveFeed::Conversation &>(*this));
    connect(m_feed.get(), &LiveFeed::stateChanged, this, &ConversationModel::connectionChanged);

    // Shared collaborators are used as given; a missing one is this conversation's own.
    m_uploads = m_services.uploads;
    AccountContext context;
    context.session = m_services.session;
    context.now = m_services.now;
    context.sleep = m_services.sleep;
    context.makeOperationId = m_services.makeOperationId;
    context.events = m_services.workspaceEvents.get();
    if (!m_uploads)
        m_uploads = new UploadManager(context, {m_services.filesAPI}, this);
    m_approvals = m_services.approvals;
    if (!m_approvals)
        m_approvals = new ApprovalsModel(context, {m_services.approvalsAPI, true}, this);
    m_delegations = m_services.delegations;
    if (!m_delegations) {
        DelegationsModel::Services delegations;
        delegations.api = m_services.delegationAPI;
        m_delegations = new DelegationsModel(context, std::move(delegations), this);
    }
    m_skillComposer = m_services.skillComposer;
    if (!m_skillComposer) {
        SkillComposerModel::Services composer;
        composer.api = m_services.memoryAPI;
        composer.connections = m_services.connectionsAPI;
        composer.files = m_services.filesAPI;
        m_skillComposer =
            new SkillComposerModel(AccountContext::watchedBy(m_services.session), std::move(composer), m_kovId, this);
    }

    QList<ChatMessage> rows;
    const QList<Message> cached = m_cache.messages(m_conversationId);
    rows.reserve(cached.size());
    for (const Message &message : cached)
        rows.append(ChatMessage::from(message));
    m_store = new TranscriptStore(this);
    m_store->resetRows(std::move(rows));
    m_draft = new ComposerDraft(m_cache, m_conversationId, m_uploads, m_skillComposer, this);
    RunControls::Services controls;
    controls.api = m_services.conversationAPI;
    controls.session = m_services.session;
    controls.makeOperationId = m_services.makeOperationId;
    m_controls = new RunControls(std::move(controls), *this, *m_store, *m_draft, this);
    Outbox::Services outbox;
    outbox.api = m_services.conversationAPI;
    outbox.session = m_services.session;
    outbox.makeOperationId = m_services.makeOperationId;
    outbox.now = m_services.now;
    outbox.conversationId = m_conversationId;
    m_outbox = new Outbox(std::move(outbox), m_cache, *this, *m_store, *m_draft, *m_controls, this);
    TranscriptSync::Services sync;
    sync.api = m_services.conversationAPI;
    sync.session = m_services.session;
    sync.now = m_services.now;
    sync.backoff = m_services.backoff;
    sync.conversationId = m_conversationId;
    sync.workspace = m_services.workspaceEvents.get();
    m_sync = new TranscriptSync(std::move(sync), *m_store, *m_controls, *m_outbox, this);
    m_suggestions = new SuggestionCards(*m_store, this);
    m_cards = std::make_unique<RowCards>(*m_store, m_delegations, [this] { return m_kovName; });
    m_reading = makeReadTracking(kov);
    forwardCollaboratorSignals();
    wireSync();

    m_proposalActions = makeProposalActions();
    wireDerivedState();
}

ConversationModel::~ConversationModel() = default;

ReadTracking *ConversationModel::makeReadTracking(const Kov &kov)
{
    ReadTracking::Services services;
    services.api = m_services.readAPI;
    services.session = m_services.session;
    services.sleep = m_services.sleep;
    services.now = m_services.now;
    services.conversationId = m_conversationId;
    services.workspace = m_services.workspaceEvents.get();
    // Reports wait while the conversation is offline or its live connection is being re-made.
    services.canReport = [this] {
        return !m_isOffline && !m_sessionEnded &&
               (connection() == ConnectionState::connecting || connection() == ConnectionState::connected);
    };
    auto *reading = new ReadTracking(std::move(services), *m_store, this);
    if (kov.unread)
        reading->noteUnread(kov.unread->lastReadSequence, kov.unread->count);
    connect(reading, &ReadTracking::dividerIdChanged, this, &ConversationModel::unreadDividerIdChanged);
    connect(reading, &ReadTracking::sessionRefused, this, &ConversationModel::handle);
    return reading;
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
    setErrorMessage(hasUnsentMessage() ? std::optional(Outbox::unsentSentence()) : std::nullopt);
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

void ConversationModel::setIsOffline(bool offline)
{
    if (m_isOffline == offline)
        return;
    m_isOffline = offline;
    Q_EMIT isOfflineChanged();
}

void ConversationModel::setSessionEnded(bool ended)
{
    if (m_sessionEnded == ended)
        return;
    m_sessionEnded = ended;
    Q_EMIT sessionEndedChanged();
}

void ConversationModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void ConversationModel::clearError()
{
    setErrorMessage(std::nullopt);
}

void ConversationModel::handle(const Failure &failure)
{
    if (const std::optional<APIError> &error = failure.api) {
        setIsOffline(error->isNetwork());
        if (error->isNetwork())
            return;
        if (error->isSessionExpiry()) {
            // The session watch reports the end of the session; this conversation only stops.
            setSessionEnded(true);
            stopListening();
            return;
        }
    }
    setErrorMessage(failureSentence(failure));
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
