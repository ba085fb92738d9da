#include "networking/websockettransport.h"

#include <QRegularExpression>
#include <QWebSocketProtocol>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

WebSocketError::WebSocketError(QString description)
    : m_description(std::move(description))
    , m_what(m_description.toUtf8())
{}

QCoro::Task<> WebSocketConnection::opened()
{
    co_return;
}

QtWebSocketConnection::QtWebSocketConnection(const QNetworkRequest &request, WebSocketTimings timings)
    : m_timings(timings)
{
    m_handshakeTimer.setSingleShot(true);
    m_pongTimer.setSingleShot(true);
    QObject::connect(&m_handshakeTimer, &QTimer::timeout, this,
                     [this] { fail(u"The live-event connection was not answered in time."_s); });
    QObject::connect(&m_pingTimer, &QTimer::timeout, this, &QtWebSocketConnection::ping);
    QObject::connect(&m_pongTimer, &QTimer::timeout, this,
                     [this] { fail(u"The live-event connection stopped answering."_s); });
    QObject::connect(&m_socket, &QWebSocket::pong, this, [this] { m_pongTimer.stop(); });

    QObject::connect(&m_socket, &QWebSocket::connected, this, [this] {
        m_status = 101;
        m_handshakeTimer.stop();
        m_pingTimer.start(m_timings.pingInterval);
        m_answered.open();
    });
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, this,
                     [this](const QString &text) { buffer(WebSocketMessage::fromText(text)); });
    QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, this,
                     [this](const QByteArray &data) { buffer(WebSocketMessage::fromData(data)); });
    QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError) {
                         const QString text = m_socket.errorString();
                         if (!m_status)
                             m_status = statusInErrorText(text);
                         fail(text);
                     });
    // QWebSocket reports a close by the service, even a normal one, with no error: it is a failure all the
    // same, or the reader would wait forever on a socket that is gone.
    QObject::connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        const QString reason = m_socket.closeReason();
        fail(u"The service closed the live-event connection (code %1%2)."_s.arg(int(m_socket.closeCode()))
                 .arg(reason.isEmpty() ? QString() : u": "_s + reason));
    });

    m_handshakeTimer.start(m_timings.handshakeTimeout);
    m_socket.open(request);
}

QtWebSocketConnection::~QtWebSocketConnection()
{
    m_socket.disconnect(this);
}

std::optional<int> QtWebSocketConnection::statusInErrorText(const QString &text)
{
    static const QRegularExpression pattern(u"status code: (\\d{3})\\b"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QCoro::Task<> QtWebSocketConnection::opened()
{
    // Kept alive while the caller waits, as in receive().
    const std::shared_ptr<QtWebSocketConnection> self = shared_from_this();
    co_await m_answered.wait();
    if (m_status != 101)
        throw WebSocketError(m_failure.value_or(QString()));
}

QCoro::Task<WebSocketMessage> QtWebSocketConnection::receive(CancelToken cancel)
{
    // Kept alive while the caller waits, whoever else lets go of it. The queue wakes the caller from the
    // event loop, never inside a socket's signal or inside cancel().
    const std::shared_ptr<QtWebSocketConnection> self = shared_from_this();
    std::optional<WebSocketMessage> message = co_await m_messages.next(cancel);
    if (message)
        co_return std::move(*message);
    throw WebSocketError(m_failure.value_or(QString()));
}

void QtWebSocketConnection::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_messages.close();
    fail(u"The live-event connection was closed."_s);
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
    else
        m_socket.abort();
}

void QtWebSocketConnection::buffer(WebSocketMessage message)
{
    if (m_failure)
        return;
    m_messages.push(std::move(message));
}

void QtWebSocketConnection::fail(const QString &description)
{
    if (m_failure)
        return;
    m_failure = description;
    m_handshakeTimer.stop();
    m_pingTimer.stop();
    m_pongTimer.stop();
    m_answered.open();
    // A watchdog's failure leaves a socket that may still be half open: let it go now.
    if (!m_cancelled && m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    m_messages.finish();
}

void QtWebSocketConnection::ping()
{
    // One outstanding ping at a time: a new one does not move the deadline of the last.
    if (m_pongTimer.isActive())
        return;
    m_pongTimer.start(m_timings.pongTimeout);
    m_socket.ping();
}

QtWebSocketConnector::QtWebSocketConnector(WebSocketTimings timings)
    : m_timings(timings)
{}

std::shared_ptr<WebSocketConnection> QtWebSocketConnector::connect(QNetworkRequest request)
{
    // Deleted later: the last owner may let go from inside one of the socket's own signals.
    return std::shared_ptr<QtWebSocketConnection>(new QtWebSocketConnection(request, m_timings),
                                                  [](QtWebSocketConnection *connection) { connection->deleteLater(); });
}

} // namespace kov

#include "moc_websockettransport.cpp"
