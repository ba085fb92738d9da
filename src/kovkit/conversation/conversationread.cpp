#include "conversation/conversationmodel.h"

// Read tracking: what the screen shows drives the read reporter, and the read position drives the "New
// messages" divider.

#include "account/sessionwatch.h"
#include "networking/api/readapi.h"

#include <stdexcept>

namespace kov {

namespace {

QCoro::Task<ReadState> markRead(std::shared_ptr<SessionWatch> session, std::shared_ptr<ReadAPI> api,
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
    services.send = [this, api = m_services.readAPI, session = m_services.session](qint64 sequence,
                                                                                   CancelToken cancel) {
        return markRead(session, api, m_conversationId, sequence, std::move(cancel));
    };
    auto *reads = new ReadReporter(std::move(services), this);
    reads->onState = [this](const ReadState &state) { Q_EMIT m_services.workspaceEvents->conversationRead(state); };
    reads->onError = [this](const Failure &failure) {
        // Only an ended session matters here; any other refusal stays with the reporter.
        if (failure.endsSession())
            handle(failure);
    };
    reads->onPositionAdvanced = [this](qint64 position) { m_divider->positionAdvanced(position); };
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
    m_divider->reopen();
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
    if (const ChatMessage *row = m_store->message(messageId))
        messageDidAppear(ChatMessage(*row));
}

void ConversationModel::messageDidDisappear(const QString &messageId)
{
    if (const ChatMessage *row = m_store->message(messageId))
        messageDidDisappear(ChatMessage(*row));
}

void ConversationModel::resolveDivider()
{
    m_divider->place(messages(), m_reads->serverPosition(), m_reads->position(), m_openUnreadCount);
}

void ConversationModel::removeDivider()
{
    m_divider->remove();
}

} // namespace kov
