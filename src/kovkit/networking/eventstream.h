#pragma once

// The live events of one conversation, after a given sequence, as a channel of envelopes.

#include "core/async.h"
#include "core/clock.h"
#include "records/events.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kov {

class WebSocketConnector; // networking/websockettransport.h: Qt WebSockets stays out of this header

// A buffered channel from one producer to one consumer (QCoro's generators are lazy and unbuffered, and a
// socket must be read whether or not anybody waits). The consumer holds the EventChannel; the producer a
// Producer made from it.
// - Every yielded envelope is kept, in order, until taken; the producer never waits.
// - The channel terminates once: when the producer finishes (normally or with an error), when a waiting
//   next() is cancelled, or when the consumer lets go of the channel. The termination handler runs once,
//   at that moment. After termination a yield and a further finish do nothing.
// - What the producer yielded before it finished is still delivered, then the end (or the error, once).
// - It is open from the start, unless its producer says that it waits for its source first (a socket's opening
//   handshake): then it is open once the producer says so.
// Everything lives on one thread.
class EventChannel
{
    struct State;

public:
    class Producer
    {
    public:
        void yield(EventEnvelope envelope) const;
        void finish() const;
        void finish(std::exception_ptr error) const;
        bool isTerminated() const;
        // The channel waits for its source to open, until open().
        void opening() const;
        void open() const;
        bool isOpen() const;

    private:
        friend class EventChannel;
        explicit Producer(std::shared_ptr<State> state);
        std::shared_ptr<State> m_state;
    };

    EventChannel();
    EventChannel(EventChannel &&) noexcept = default;
    EventChannel &operator=(EventChannel &&other) noexcept;
    EventChannel(const EventChannel &) = delete;
    EventChannel &operator=(const EventChannel &) = delete;
    ~EventChannel(); // letting go terminates

    Producer producer() const;
    // Runs at termination, once; at once when the channel has terminated already. Replaces an earlier one.
    void setOnTermination(std::function<void()> handler);

    // The next envelope; nothing once the channel has ended normally (or the consumer let go of it);
    // the producer's error, once; CancelledError when `cancel` is cancelled, which terminates the channel.
    QCoro::Task<std::optional<EventEnvelope>> next(CancelToken cancel = {});
    bool isTerminated() const;
    bool isOpen() const;
    // True once the channel is open, false when it terminated first; CancelledError when `cancel` is cancelled.
    QCoro::Task<bool> opened(CancelToken cancel = {}) const;

private:
    static void terminate(const std::shared_ptr<State> &state, std::exception_ptr error);

    std::shared_ptr<State> m_state;
};

class EventStreaming
{
public:
    virtual ~EventStreaming() = default;

    // Starts listening at once and returns; every failure arrives through the channel. afterSequence: the
    // last sequence the caller has seen, or nothing for the live events from now on.
    virtual EventChannel events(QString conversationId, std::optional<qint64> afterSequence) = 0;
};

// Listens over one WebSocket per call, never reconnects (the conversation model owns reconnection):
// - the channel is open once the service answered the socket's opening handshake;
// - the socket goes to <base>/v1/conversations/<id>/events, "afterSequence=<n>" when given, the id
//   percent-encoded as one path segment, https made wss and http made ws; an empty id, "." or ".." ends the
//   channel with APIError::invalidResponse() and no socket is opened (makeURL() gives an empty URL);
// - the bearer token of the moment goes with the handshake, only over wss or over ws to a loopback host;
//   to any other address the channel ends with a network error and no socket is opened;
// - every message is decoded on its own; what does not decode, or is of a type this client does not know,
//   is dropped;
// - the channel ends with an error only: the unauthorized APIError when the handshake was refused with 401,
//   otherwise the socket's failure; letting go of it (or cancelling next()) closes the socket with 1001.
class EventStream : public EventStreaming
{
public:
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    EventStream(QUrl baseURL, std::shared_ptr<WebSocketConnector> connector, TokenProvider tokenProvider,
                Now now = systemNow);

    // Messages from this size on (a long reply's completed message) are decoded on a worker thread, the next
    // one waiting for it: at megabytes the decoding would stall the window.
    static constexpr qsizetype decodedAsideBytes = 64 * 1024;

    static QUrl makeURL(const QUrl &baseURL, const QString &conversationId, std::optional<qint64> afterSequence);
    QUrl makeURL(const QString &conversationId, std::optional<qint64> afterSequence) const;

    EventChannel events(QString conversationId, std::optional<qint64> afterSequence) override;

    // Whether a bearer token may travel to `url` (a socket address): wss, or ws to this machine.
    static bool mayCarryToken(const QUrl &url);

private:
    QUrl m_baseURL;
    std::shared_ptr<WebSocketConnector> m_connector;
    TokenProvider m_tokenProvider;
    Now m_now;
};

} // namespace kov
