#pragma once

// The seam between the live-event stream and the WebSocket client: a socket opened from a request, read
// one message at a time, closed, and asked for the status of its opening handshake.

#include "core/async.h"
#include "core/asyncqueue.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWebSocket>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace kov {

// One message read from the socket: a text frame's string or a binary frame's bytes.
struct WebSocketMessage
{
    enum class Kind { text, data };

    Kind kind = Kind::data;
    QString text;    // for text
    QByteArray data; // for data

    static WebSocketMessage fromText(QString text) { return {Kind::text, std::move(text), {}}; }
    static WebSocketMessage fromData(QByteArray data) { return {Kind::data, {}, std::move(data)}; }

    // The payload as bytes: a text message's string as UTF-8.
    QByteArray bytes() const { return kind == Kind::text ? text.toUtf8() : data; }

    friend bool operator==(const WebSocketMessage &, const WebSocketMessage &) = default;
};

// The failure of a socket: a refused or timed-out handshake, a socket closed by the service or by us, a
// lost connection, a ping left unanswered.
class WebSocketError : public std::exception
{
public:
    explicit WebSocketError(QString description);

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

class WebSocketConnection
{
public:
    virtual ~WebSocketConnection() = default;

    // The next message. Fails with WebSocketError once the socket has failed or closed (also when the
    // service closed it normally: a stream that just stops would look like silence), after the messages
    // that arrived before; with CancelledError when `cancel` is cancelled. One caller at a time.
    virtual QCoro::Task<WebSocketMessage> receive(CancelToken cancel = {}) = 0;
    // Closes the socket with close code 1001 and no reason; a pending receive() fails. Later calls do nothing.
    virtual void cancel() = 0;
    // Ends once the service answered the opening handshake; fails with WebSocketError when the socket failed
    // first (cancel() included). One that needs no handshake is open at once.
    virtual QCoro::Task<> opened();
    // The HTTP status of the answer to the opening handshake, once there is one.
    virtual std::optional<int> upgradeStatusCode() const { return std::nullopt; }
};

class WebSocketConnector
{
public:
    virtual ~WebSocketConnector() = default;

    // Starts the opening handshake and returns at once; never fails: whatever goes wrong shows at the
    // connection's first receive().
    virtual std::shared_ptr<WebSocketConnection> connect(QNetworkRequest request) = 0;
};

// How long the real socket waits for the handshake, how often it pings, and how long it waits for the pong.
// A half-open TCP connection (a laptop that slept, a NAT that forgot us) otherwise stays silent forever.
struct WebSocketTimings
{
    std::chrono::milliseconds handshakeTimeout{30'000};
    std::chrono::milliseconds pingInterval{30'000};
    std::chrono::milliseconds pongTimeout{10'000};
};

// The real connection over QWebSocket. Lives on the thread that made it; made only by QtWebSocketConnector.
class QtWebSocketConnection : public QObject,
                              public WebSocketConnection,
                              public std::enable_shared_from_this<QtWebSocketConnection>
{
    Q_OBJECT

public:
    QtWebSocketConnection(const QNetworkRequest &request, WebSocketTimings timings);
    ~QtWebSocketConnection() override;

    QCoro::Task<WebSocketMessage> receive(CancelToken cancel = {}) override;
    void cancel() override;
    QCoro::Task<> opened() override;
    std::optional<int> upgradeStatusCode() const override { return m_status; }

    // The status in QWebSocket's error text for a refused upgrade (it reports the status nowhere else).
    static std::optional<int> statusInErrorText(const QString &text);

private:
    void buffer(WebSocketMessage message);
    void fail(const QString &description);
    void ping();

    QWebSocket m_socket;
    WebSocketTimings m_timings;
    QTimer m_handshakeTimer;
    QTimer m_pingTimer;
    QTimer m_pongTimer;
    // Received messages, then the end once failed.
    AsyncQueue<WebSocketMessage> m_messages;
    Gate m_answered; // the handshake was answered, or the socket failed first
    std::optional<QString> m_failure;
    std::optional<int> m_status;
    bool m_cancelled = false;
};

class QtWebSocketConnector : public WebSocketConnector
{
public:
    explicit QtWebSocketConnector(WebSocketTimings timings = {});

    std::shared_ptr<WebSocketConnection> connect(QNetworkRequest request) override;

private:
    WebSocketTimings m_timings;
};

} // namespace kov
