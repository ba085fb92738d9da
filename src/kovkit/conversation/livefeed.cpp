#include "conversation/livefeed.h"

#include "core/logging.h"
#include "networking/eventstream.h"

#include <utility>

namespace kov {

LiveFeed::LiveFeed(AccountContext context, Services services, Conversation &conversation, Transcript &transcript,
                   QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_conversation(conversation)
    , m_transcript(transcript)
{}

void LiveFeed::setState(ConnectionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void LiveFeed::start(bool asReconnect)
{
    m_opening.cancel();
    m_listening.start([this, asReconnect](CancelToken cancel) { return listen(asReconnect, std::move(cancel)); });
}

void LiveFeed::stop()
{
    m_listening.cancel();
    m_opening.cancel();
}

QCoro::Task<> LiveFeed::listen(bool startReconnecting, CancelToken cancel)
{
    int attempt = 0;
    bool reconnecting = startReconnecting;
    m_gaveUpUnopened = false;
    while (!cancel.isCancelled() && !m_conversation.feedEnded()) {
        if (reconnecting) {
            ++attempt;
            if (m_services.maxReconnectAttempts && attempt > *m_services.maxReconnectAttempts) {
                qCInfo(logConversation, "The live feed gives up after %d reconnects and goes offline", attempt - 1);
                setState(ConnectionState::offline);
                co_return;
            }
            setState(ConnectionState::reconnecting);
            // A stream given up unopened has waited the longest the backoff would.
            if (!std::exchange(m_gaveUpUnopened, false)) {
                const std::chrono::milliseconds delay = m_services.backoff.delay(attempt);
                qCInfo(logConversation, "The live feed reconnects in %lld ms (attempt %d)", qint64(delay.count()),
                       attempt);
                try {
                    co_await m_context.sleep(delay, cancel);
                } catch (const CancelledError &) {
                    co_return;
                }
                if (cancel.isCancelled())
                    co_return;
            }
        }
        reconnecting = true;

        // The stream opens before the snapshot is asked for, so nothing falls between the two: what the
        // snapshot already holds comes again at or below its sequence and is dropped.
        EventChannel channel =
            m_services.events->events(m_conversation.feedConversationId(), m_transcript.resumeAfter());
        // A handshake the service leaves unanswered would hold this attempt, and the next, for as long as the
        // socket's own time limit.
        if (!channel.isOpen())
            m_opening.start([this, stream = channel.producer()](CancelToken opening) {
                return giveUpUnopened(stream, std::move(opening));
            });
        const bool refreshed = co_await m_transcript.refresh(cancel);
        if (cancel.isCancelled())
            co_return;
        // Up only once the stream is open too: one that ends unopened is made again below.
        bool open = false;
        if (refreshed) {
            try {
                open = co_await channel.opened(cancel);
            } catch (const CancelledError &) {
                co_return;
            }
            if (cancel.isCancelled())
                co_return;
        }
        if (open) {
            m_opening.cancel();
            attempt = 0;
            setState(ConnectionState::connected);
            m_conversation.feedConnected();
        } else if (!refreshed) {
            m_transcript.setSnapshotNeeded();
        }

        while (true) {
            // Through the session watch, so that a refused session ends the account's session too.
            const auto session = m_context.session;
            Outcome<std::optional<EventEnvelope>> next = co_await session->attempt(channel.next(cancel), cancel);
            if (next.isCancelled() || cancel.isCancelled())
                co_return;
            if (!next) {
                // A socket that fails is a lost connection, which the reconnecting state already tells; only
                // what the service itself refused is reported.
                if (next.failure()->api)
                    m_conversation.feedFailed(*next.failure());
                break;
            }
            const std::optional<EventEnvelope> &envelope = next.value();
            if (!envelope)
                break;
            // After a failed snapshot the next one waits for the backoff; the events go on meanwhile.
            if (m_transcript.needsSnapshot() && m_transcript.maySnapshot()) {
                co_await m_transcript.refresh(cancel);
                if (cancel.isCancelled())
                    co_return;
            }
            m_transcript.apply(*envelope);
            if (m_transcript.needsSnapshot() && m_transcript.maySnapshot()) {
                co_await m_transcript.refresh(cancel);
                if (cancel.isCancelled())
                    co_return;
            }
        }
    }
}

QCoro::Task<bool> LiveFeed::catchUp(CancelToken cancel)
{
    while (m_transcript.needsSnapshot()) {
        const bool applied = co_await m_transcript.refresh(cancel);
        if (applied)
            co_return true;
        if (cancel.isCancelled() || m_conversation.feedEnded())
            co_return false;
        // A failing service is not asked again at once: it gets the time a reconnect would.
        const std::chrono::milliseconds delay = m_services.backoff.delay(m_transcript.snapshotFailures());
        qCDebug(logConversation, "The snapshot failed %d times; the next is asked for in %lld ms",
                m_transcript.snapshotFailures(), qint64(delay.count()));
        try {
            co_await m_context.sleep(delay, cancel);
        } catch (const CancelledError &) {
            co_return false;
        }
        if (cancel.isCancelled())
            co_return false;
    }
    co_return true;
}

QCoro::Task<> LiveFeed::giveUpUnopened(EventChannel::Producer stream, CancelToken cancel)
{
    const std::chrono::milliseconds longest = m_services.backoff.longest();
    try {
        co_await m_context.sleep(longest, cancel);
    } catch (const CancelledError &) {
        co_return;
    }
    if (cancel.isCancelled() || stream.isOpen() || stream.isTerminated())
        co_return;
    qCInfo(logConversation, "The live feed gives up a stream left unopened for %lld ms", qint64(longest.count()));
    m_gaveUpUnopened = true;
    stream.finish();
}

void LiveFeed::requestSnapshot()
{
    m_transcript.setSnapshotNeeded();
    if (m_snapshots.isRunning())
        return;
    m_snapshots.start([this](CancelToken cancel) -> QCoro::Task<> { co_await catchUp(std::move(cancel)); });
}

} // namespace kov

#include "moc_livefeed.cpp"
