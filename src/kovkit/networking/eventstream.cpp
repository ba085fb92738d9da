#include "networking/eventstream.h"

#include "core/asyncqueue.h"
#include "networking/apierror.h"
#include "networking/requestpipeline.h"
#include "networking/websockettransport.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

// ---- EventChannel --------------------------------------------------------------------------------------

struct EventChannel::State
{
    AsyncQueue<EventEnvelope> queue;
    bool terminated = false;
    bool open = true;
    Gate settled; // opened once the channel is open or terminated
    std::function<void()> onTermination;
};

EventChannel::EventChannel()
    : m_state(std::make_shared<State>())
{}

EventChannel &EventChannel::operator=(EventChannel &&other) noexcept
{
    if (this != &other) {
        if (m_state)
            terminate(m_state, nullptr);
        m_state = std::move(other.m_state);
    }
    return *this;
}

EventChannel::~EventChannel()
{
    if (m_state)
        terminate(m_state, nullptr);
}

EventChannel::Producer EventChannel::producer() const
{
    return Producer(m_state);
}

void EventChannel::setOnTermination(std::function<void()> handler)
{
    if (m_state->terminated) {
        if (handler)
            handler();
        return;
    }
    m_state->onTermination = std::move(handler);
}

bool EventChannel::isTerminated() const
{
    return m_state->terminated;
}

bool EventChannel::isOpen() const
{
    return m_state->open;
}

QCoro::Task<bool> EventChannel::opened(CancelToken cancel) const
{
    // The frame keeps the state: the consumer may let go of the channel while it waits here.
    const std::shared_ptr<State> state = m_state;
    if (!state->open && !state->terminated)
        co_await state->settled.wait(cancel);
    co_return state->open;
}

void EventChannel::terminate(const std::shared_ptr<State> &state, std::exception_ptr error)
{
    if (state->terminated)
        return;
    state->terminated = true;
    state->settled.open();
    if (error)
        state->queue.fail(std::move(error));
    else
        state->queue.finish();
    if (const std::function<void()> handler = std::exchange(state->onTermination, {}))
        handler();
}

QCoro::Task<std::optional<EventEnvelope>> EventChannel::next(CancelToken cancel)
{
    // The frame keeps the state: the consumer may let go of the channel while it waits here.
    const std::shared_ptr<State> state = m_state;
    bool cancelled = false;
    try {
        co_return co_await state->queue.next(cancel);
    } catch (const CancelledError &) {
        cancelled = true;
    }
    if (cancelled) {
        state->queue.close();
        terminate(state, nullptr);
        throw CancelledError();
    }
    co_return std::nullopt;
}

EventChannel::Producer::Producer(std::shared_ptr<State> state)
    : m_state(std::move(state))
{}

void EventChannel::Producer::yield(EventEnvelope envelope) const
{
    if (m_state->terminated)
        return;
    m_state->queue.push(std::move(envelope));
}

void EventChannel::Producer::finish() const
{
    terminate(m_state, nullptr);
}

void EventChannel::Producer::finish(std::exception_ptr error) const
{
    terminate(m_state, std::move(error));
}

bool EventChannel::Producer::isTerminated() const
{
    return m_state->terminated;
}

void EventChannel::Producer::opening() const
{
    if (!m_state->terminated)
        m_state->open = false;
}

void EventChannel::Producer::open() const
{
    if (m_state->terminated)
        return;
    m_state->open = true;
    m_state->settled.open();
}

bool EventChannel::Producer::isOpen() const
{
    return m_state->open;
}

// ---- EventStream ---------------------------------------------------------------------------------------

namespace {

// One per call of events(): the call's connection, shared by the producer and the termination handler, so
// that whichever of the two comes second closes it.
struct ConnectionBox
{
    CancelSource producer;
    std::shared_ptr<WebSocketConnection> connection;
    bool cancelled = false;

    void set(std::shared_ptr<WebSocketConnection> newConnection)
    {
        if (cancelled) {
            newConnection->cancel();
            return;
        }
        connection = std::move(newConnection);
    }

    void terminate()
    {
        producer.cancel();
        cancelled = true;
        if (connection)
            connection->cancel();
    }
};

APIError unauthorizedHandshake()
{
    return APIError::server(APIErrorCode::unauthorized, u"Unauthorized"_s, std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

// The socket failed: the channel ends with its failure, or with the unauthorized error of a refused handshake.
void endWithFailure(const EventChannel::Producer &out, WebSocketConnection &connection, std::exception_ptr error)
{
    if (connection.upgradeStatusCode() == 401)
        out.finish(std::make_exception_ptr(unauthorizedHandshake()));
    else
        out.finish(std::move(error));
    connection.cancel();
}

// A message decoded on a worker thread, as of the time taken here: the worker reads no clock of ours.
QFuture<std::optional<EventEnvelope>> decodedAside(QByteArray bytes, QDateTime at)
{
    return QtConcurrent::run(
        [bytes = std::move(bytes), at] { return EventDecoder([at] { return at; }).decode(bytes); });
}

// Started by events() and let go: QCoro keeps the coroutine alive until it ends. Everything it needs is
// held by value, so the EventStream may go first.
QCoro::Task<> produce(QUrl url, std::shared_ptr<WebSocketConnector> connector, EventStream::TokenProvider tokenProvider,
                      Now now, std::shared_ptr<ConnectionBox> box, EventChannel::Producer out)
{
    std::shared_ptr<WebSocketConnection> connection;
    try {
        QNetworkRequest request(url);
        request.setTransferTimeout(60'000);
        // Asked anew on every call: a refreshed token serves the next attempt.
        // Awaited into a variable, never inside a conditional expression: GCC 12 destroys the awaited
        // value once too often there, freeing text the session store still shares.
        std::optional<QString> token;
        if (tokenProvider)
            token = co_await tokenProvider();
        if (token) {
            if (!EventStream::mayCarryToken(url)) {
                out.finish(std::make_exception_ptr(APIError::insecureTransport()));
                co_return;
            }
            request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        }
        connection = connector->connect(request);
        box->set(connection);
    } catch (...) {
        out.finish(std::current_exception());
        co_return;
    }

    const CancelToken cancelled = box->producer.token();
    if (cancelled.isCancelled()) {
        out.finish();
        connection->cancel();
        co_return;
    }
    try {
        // No token: the termination handler's cancel() of the connection ends the wait.
        co_await connection->opened();
    } catch (...) {
        endWithFailure(out, *connection, std::current_exception());
        co_return;
    }
    out.open();
    const EventDecoder decoder(now);
    while (true) {
        WebSocketMessage message;
        try {
            // No token: the termination handler's cancel() of the connection ends a pending receive.
            message = co_await connection->receive();
        } catch (...) {
            endWithFailure(out, *connection, std::current_exception());
            co_return;
        }
        // The next message waits for one decoded aside, so the order holds.
        const QByteArray bytes = message.bytes();
        std::optional<EventEnvelope> envelope;
        QFuture<std::optional<EventEnvelope>> decoding;
        if (bytes.size() < EventStream::decodedAsideBytes)
            envelope = decoder.decode(bytes);
        else
            decoding = decodedAside(bytes, now());
        if (decoding.isValid())
            envelope = co_await decoding;
        if (envelope && envelope->isKnown() && !cancelled.isCancelled())
            out.yield(*envelope);
        if (cancelled.isCancelled()) {
            out.finish();
            connection->cancel();
            co_return;
        }
    }
}

} // namespace

EventStream::EventStream(QUrl baseURL, std::shared_ptr<WebSocketConnector> connector, TokenProvider tokenProvider,
                         Now now)
    : m_baseURL(std::move(baseURL))
    , m_connector(std::move(connector))
    , m_tokenProvider(std::move(tokenProvider))
    , m_now(std::move(now))
{}

QUrl EventStream::makeURL(const QUrl &baseURL, const QString &conversationId, std::optional<qint64> afterSequence)
{
    // An empty id, "." or ".." would still be one segment, but one that names another resource.
    if (conversationId.isEmpty() || conversationId == u"."_s || conversationId == u".."_s)
        return {};
    QUrl url = baseURL;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    // The id is one path segment whatever it holds: "a/b" or "../x" cannot reach another endpoint.
    url.setPath(path + u"v1/conversations/"_s + pathSegment(conversationId) + u"/events"_s, QUrl::TolerantMode);
    if (url.scheme() == u"https"_s)
        url.setScheme(u"wss"_s);
    else if (url.scheme() == u"http"_s)
        url.setScheme(u"ws"_s);
    if (afterSequence)
        url.setQuery(u"afterSequence="_s + QString::number(*afterSequence));
    return url;
}

QUrl EventStream::makeURL(const QString &conversationId, std::optional<qint64> afterSequence) const
{
    return makeURL(m_baseURL, conversationId, afterSequence);
}

bool EventStream::mayCarryToken(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == u"wss"_s || scheme == u"https"_s)
        return true;
    if (scheme != u"ws"_s && scheme != u"http"_s)
        return false;
    const QString host = url.host();
    return host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

EventChannel EventStream::events(QString conversationId, std::optional<qint64> afterSequence)
{
    const QUrl url = makeURL(conversationId, afterSequence);
    EventChannel channel;
    if (url.isEmpty()) {
        channel.producer().finish(std::make_exception_ptr(APIError::invalidResponse()));
        return channel;
    }
    auto box = std::make_shared<ConnectionBox>();
    // Installed before the producer starts, so that even a producer that ends at once finds it.
    channel.setOnTermination([box] { box->terminate(); });
    channel.producer().opening();
    // Let go on purpose (see produce()): the channel's termination ends it.
    const QCoro::Task<> producing = produce(url, m_connector, m_tokenProvider, m_now, box, channel.producer());
    return channel;
}

} // namespace kov
