#include "conversation/conversationmodel.h"

// Read tracking: what the screen shows drives the read reporter, and a "New messages" divider marks the
// replies that were unread when the conversation opened, until a few seconds after they were read.

#include "account/sessionwatch.h"
#include "networking/api/kovapi.h"

#include <stdexcept>

namespace kov {

namespace {

QCoro::Task<ReadState> markRead(std::shared_ptr<SessionWatch> session, std::shared_ptr<KovAPI> api,
                                QString conversationId, qint64 sequence, CancelToken cancel)
{
    Outcome<ReadState> state =
        co_await session->attempt(api->markRead(std::move(conversationId), sequence, cancel), cancel);
    if (state)
        co_return ReadState(state.value());
    if (state.isCancelled())
        throw CancelledError();
    if (const APIError *error = state.apiError())
        throw APIError(*error);
    throw std::runtime_error(state.failure()->otherSentence.toStdString());
}

} // namespace

ReadReporter *ConversationModel::makeReadReporter()
{
    // The reporter is this model's child and its reports are cancelled with it, so its services and
    // callbacks never outlive the model.
    ReadReporter::Services services;
    services.interval = ReadReporter::defaultInterval;
    services.sleep = m_services.sleep;
    services.now = m_services.now;
    // Reports wait while the conversation is offline or its live connection is being re-made.
    services.canSend = [this] {
        return !m_isOffline && !m_sessionEnded &&
               (connection() == ConnectionState::connecting || connection() == ConnectionState::connected);
    };
    services.send = [this, api = m_services.api, session = m_services.session](qint64 sequence, CancelToken cancel) {
        return markRead(session, api, m_conversationId, sequence, std::move(cancel));
    };
    auto *reads = new ReadReporter(std::move(services), this);
    reads->onState = [this](const ReadState &state) { Q_EMIT m_services.workspaceEvents->conversationRead(state); };
    reads->onError = [this](const Failure &failure) {
        // Only an ended session matters here; any other refusal stays with the reporter.
        if (failure.endsSession())
            handle(failure);
    };
    reads->onPositionAdvanced = [this](qint64 position) { positionAdvanced(position); };
    return reads;
}

void ConversationModel::noteReadState(const ReadState &state)
{
    // The stream carries the read states of the whole workspace: another conversation's position says
    // nothing about this one.
    if (state.conversationId != m_conversationId)
        return;
    m_reads->noteServer(state.lastReadSequence);
}

void ConversationModel::connectionRestored()
{
    m_reads->connectionRestored();
}

void ConversationModel::viewDidAppear()
{
    m_dividerTask.cancel();
    setUnreadDivider(std::nullopt, std::nullopt);
    m_dividerPending = true;
    m_reads->setOpen(true);
}

void ConversationModel::viewDidDisappear()
{
    m_reads->setOpen(false);
}

void ConversationModel::setWindowActive(bool active)
{
    m_reads->setActive(active);
}

void ConversationModel::messageDidAppear(const ChatMessage &message)
{
    if (!m_isReadOnly && message.role == MessageRole::assistant && !message.isPending && message.sequence)
        m_reads->noteVisible(*message.sequence);
}

void ConversationModel::messageDidDisappear(const ChatMessage &message)
{
    if (message.role == MessageRole::assistant && message.sequence)
        m_reads->noteHidden(*message.sequence);
}

void ConversationModel::messageDidAppear(const QString &messageId)
{
    if (const ChatMessage *row = m_transcript->message(messageId))
        messageDidAppear(ChatMessage(*row));
}

void ConversationModel::messageDidDisappear(const QString &messageId)
{
    if (const ChatMessage *row = m_transcript->message(messageId))
        messageDidDisappear(ChatMessage(*row));
}

void ConversationModel::setUnreadDivider(const std::optional<QString> &id, std::optional<qint64> lastUnreadSequence)
{
    m_dividerLastUnreadSequence = lastUnreadSequence;
    if (m_unreadDividerId == id)
        return;
    m_unreadDividerId = id;
    Q_EMIT unreadDividerIdChanged();
}

void ConversationModel::resolveDivider()
{
    if (!m_dividerPending)
        return;
    m_dividerPending = false;
    const qint64 read = m_reads->serverPosition();
    QList<const ChatMessage *> unread;
    for (const ChatMessage &row : messages()) {
        if (row.role != MessageRole::assistant || row.isPending || !row.sequence || *row.sequence <= read)
            continue;
        // A row the service did not mark counts only when the conversation had unread replies at opening.
        const bool counts = row.readState ? *row.readState == MessageReadState::unread : m_openUnreadCount >= 1;
        if (counts)
            unread.append(&row);
    }
    std::stable_sort(unread.begin(), unread.end(),
                     [](const ChatMessage *a, const ChatMessage *b) { return *a->sequence < *b->sequence; });
    if (unread.isEmpty())
        setUnreadDivider(std::nullopt, std::nullopt);
    else
        setUnreadDivider(unread.first()->id, *unread.last()->sequence);
    if (m_reads->position() >= 1)
        positionAdvanced(m_reads->position());
}

void ConversationModel::positionAdvanced(qint64 position)
{
    if (!m_unreadDividerId || !m_dividerLastUnreadSequence || position < *m_dividerLastUnreadSequence ||
        m_dividerTask.isRunning())
        return;
    m_dividerTask.start([this, sleep = m_services.sleep, grace = m_dividerGrace](CancelToken cancel) -> QCoro::Task<> {
        co_await sleep(grace, cancel);
        removeDivider();
    });
}

void ConversationModel::removeDivider()
{
    m_dividerTask.cancel();
    setUnreadDivider(std::nullopt, std::nullopt);
    m_dividerPending = false;
}

} // namespace kov
