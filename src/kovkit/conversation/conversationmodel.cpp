#include "conversation/conversationmodel.h"

namespace kov {

namespace {

// The conversation's own workspace events when the context brings none, and its cache in the context.
AccountContext conversationContext(AccountContext context, std::unique_ptr<WorkspaceEvents> &ownEvents,
                                   const AccountCache &cache)
{
    context = std::move(context).withWatch();
    if (!context.events) {
        ownEvents = std::make_unique<WorkspaceEvents>();
        context.events = ownEvents.get();
    }
    context.cache = cache;
    return context;
}

} // namespace

ConversationModel::ConversationModel(AccountContext context, Services services, const Kov &kov, AccountCache cache,
                                     QObject *parent)
    : QObject(parent)
    , m_context(conversationContext(std::move(context), m_ownEvents, cache))
    , m_parts(new ConversationParts(*this, m_context, std::move(services), kov, std::move(cache)))
{
    ConversationStatus *status = m_parts->status;
    connect(status, &ConversationStatus::isOfflineChanged, this, &ConversationModel::isOfflineChanged);
    connect(status, &ConversationStatus::sessionEndedChanged, this, &ConversationModel::sessionEndedChanged);
    connect(status, &ConversationStatus::errorMessageChanged, this, &ConversationModel::errorMessageChanged);
    // The session watch reports the end of the session; this conversation only stops listening.
    connect(status, &ConversationStatus::ended, this, &ConversationModel::stopListening);
    connect(m_parts->feed.get(), &LiveFeed::stateChanged, this, &ConversationModel::connectionChanged);
    // A stream kept for a reply on its way ends with the reply's unread note.
    connect(m_context.events, &WorkspaceEvents::kovUnread, this, &ConversationModel::unreadNoted);
    forwardCollaboratorSignals();
    wireDerivedState();
}

ConversationModel::~ConversationModel() = default;

void ConversationModel::skillProposalSaved(const QString &proposalId, const Skill &skill)
{
    if (std::optional<Proposal> found = m_parts->store->proposal(proposalId))
        m_parts->proposalActions->skillSaved(std::move(*found), skill);
}

void ConversationModel::messageDidAppear(const QString &messageId)
{
    if (const ChatMessage *row = m_parts->store->message(messageId))
        m_parts->reading->messageDidAppear(ChatMessage(*row), m_parts->identity.isReadOnly);
}

void ConversationModel::messageDidDisappear(const QString &messageId)
{
    if (const ChatMessage *row = m_parts->store->message(messageId))
        m_parts->reading->messageDidDisappear(ChatMessage(*row));
}

QCoro::Task<> ConversationModel::awaitCancelRun()
{
    if (m_parts->identity.isGroup && groupStop) {
        // The hook holds what it needs; this model may go while it runs.
        const auto stop = groupStop;
        co_await stop();
        co_return;
    }
    co_await m_parts->controls->awaitStopRun();
}

void ConversationModel::setIsGroupActive(bool active)
{
    if (m_parts->identity.isGroupActive == active)
        return;
    m_parts->identity.isGroupActive = active;
    Q_EMIT isGroupActiveChanged();
}

void ConversationModel::setIsReadOnly(bool readOnly)
{
    if (m_parts->identity.isReadOnly == readOnly)
        return;
    m_parts->identity.isReadOnly = readOnly;
    Q_EMIT isReadOnlyChanged();
}

void ConversationModel::configureAsGroup(std::function<QCoro::Task<>()> stop)
{
    groupStop = std::move(stop);
    if (m_parts->identity.isGroup)
        return;
    m_parts->identity.isGroup = true;
    Q_EMIT isGroupChanged();
}

void ConversationModel::update(const Kov &kov)
{
    ConversationParts::Identity &identity = m_parts->identity;
    if (identity.kovName != kov.name) {
        identity.kovName = kov.name;
        Q_EMIT kovNameChanged();
    }
    if (identity.isArchived != kov.isArchived()) {
        identity.isArchived = kov.isArchived();
        Q_EMIT isArchivedChanged();
    }
    if (kov.unread)
        m_parts->reading->noteUnread(kov.unread->lastReadSequence, kov.unread->count);
}

void ConversationModel::clearError()
{
    m_parts->status->setErrorMessage(std::nullopt);
}

QList<Message> ConversationModel::committedMessages() const
{
    return m_parts->committedMessages();
}

void ConversationModel::forwardCollaboratorSignals()
{
    const ConversationParts &parts = *m_parts;
    connect(parts.draft, &ComposerDraft::textChanged, this, &ConversationModel::draftChanged);
    connect(parts.controls, &RunControls::queueChanged, this, &ConversationModel::queueChanged);
    connect(parts.controls, &RunControls::steersChanged, this, &ConversationModel::steersChanged);
    connect(parts.controls, &RunControls::isSteeringChanged, this, &ConversationModel::isSteeringChanged);
    connect(parts.outbox, &Outbox::isSendingChanged, this, &ConversationModel::isSendingChanged);
    connect(parts.outbox, &Outbox::hasUnsentMessageChanged, this, &ConversationModel::hasUnsentMessageChanged);
    connect(parts.store, &TranscriptStore::activeRunIdChanged, this, &ConversationModel::activeRunIdChanged);
    connect(parts.store, &TranscriptStore::runsChanged, this, &ConversationModel::runsChanged);
    connect(parts.store, &TranscriptStore::hasMoreChanged, this, &ConversationModel::hasMoreChanged);
    connect(parts.sync, &TranscriptSync::isLoadingChanged, this, &ConversationModel::isLoadingChanged);
    m_parts->cachedRowsTaken = [this] { Q_EMIT isLoadingChanged(); };
    connect(parts.sync, &TranscriptSync::isLoadingOlderChanged, this, &ConversationModel::isLoadingOlderChanged);
    connect(parts.sync, &TranscriptSync::lastConfirmedAtChanged, this, &ConversationModel::lastConfirmedAtChanged);
    connect(parts.reading, &ReadTracking::dividerIdChanged, this, &ConversationModel::unreadDividerIdChanged);
}

} // namespace kov

#include "moc_conversationmodel.cpp"
