#include "conversation/readtracking.h"

#include "account/sessionwatch.h"
#include "networking/api/readapi.h"
#include "networking/workspaceevents.h"

#include <algorithm>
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

ReadTracking::ReadTracking(AccountContext context, Services services, const TranscriptStore &store, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_store(store)
{
    m_divider = new UnreadDivider(m_context.sleep, this);
    connect(m_divider, &UnreadDivider::idChanged, this, &ReadTracking::dividerIdChanged);

    // The reporter is this object's child and its reports are cancelled with it, so its services and
    // callbacks never outlive it.
    ReadReporter::Services reporter;
    reporter.interval = ReadReporter::defaultInterval;
    reporter.sleep = m_context.sleep;
    reporter.now = m_context.now;
    reporter.canSend = m_services.canReport;
    reporter.send = [api = m_services.api, session = m_context.session,
                     conversationId = m_services.conversationId](qint64 sequence, CancelToken cancel) {
        return markRead(session, api, conversationId, sequence, std::move(cancel));
    };
    m_reads = new ReadReporter(std::move(reporter), this);
    m_reads->onState = [this](const ReadState &state) { Q_EMIT m_context.events->conversationRead(state); };
    m_reads->onError = [this](const Failure &failure) {
        // Only an ended session matters here; any other refusal stays with the reporter.
        if (failure.endsSession())
            Q_EMIT sessionRefused(failure);
    };
    m_reads->onPositionAdvanced = [this](qint64 position) { m_divider->positionAdvanced(position); };
}

void ReadTracking::noteUnread(std::optional<qint64> lastReadSequence, qint64 count)
{
    m_reads->noteServer(lastReadSequence);
    m_openUnreadCount = std::max(m_openUnreadCount, count);
}

void ReadTracking::noteReadState(const ReadState &state)
{
    // The stream carries the read states of the whole workspace.
    if (state.conversationId != m_services.conversationId)
        return;
    m_reads->noteServer(state.lastReadSequence);
}

void ReadTracking::connectionRestored()
{
    m_reads->connectionRestored();
}

void ReadTracking::viewDidAppear()
{
    m_divider->reopen();
    m_reads->setOpen(true);
}

void ReadTracking::viewDidDisappear()
{
    m_reads->setOpen(false);
}

void ReadTracking::setWindowActive(bool active)
{
    m_reads->setActive(active);
}

void ReadTracking::messageDidAppear(const ChatMessage &message, bool readOnly)
{
    if (!readOnly && message.role == MessageRole::assistant && !message.isPending && message.sequence)
        m_reads->noteVisible(*message.sequence);
}

void ReadTracking::messageDidDisappear(const ChatMessage &message)
{
    if (message.role == MessageRole::assistant && message.sequence)
        m_reads->noteHidden(*message.sequence);
}

void ReadTracking::resolveDivider()
{
    m_divider->place(m_store.messages(), m_reads->serverPosition(), m_reads->position(), m_openUnreadCount);
}

void ReadTracking::removeDivider()
{
    m_divider->remove();
}

} // namespace kov

#include "moc_readtracking.cpp"
