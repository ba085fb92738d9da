#include "websocketpeer.h"

#include <QCryptographicHash>
#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace kov::test {

namespace {

QByteArray statusLine(int status)
{
    switch (status) {
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    default: return QByteArray::number(status) + " Refused";
    }
}

} // namespace

WebSocketPeer::WebSocketPeer(QObject *parent)
    : QObject(parent)
    , m_server(u"peer"_s, QWebSocketServer::NonSecureMode)
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &WebSocketPeer::accept);
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_server.nextPendingConnection())
            adopt(socket);
    });
    if (!m_tcp.listen(QHostAddress::LocalHost, 0))
        qFatal("WebSocketPeer: cannot listen");
}

quint16 WebSocketPeer::port() const
{
    return m_tcp.serverPort();
}

QUrl WebSocketPeer::httpURL(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port()).arg(path));
}

QUrl WebSocketPeer::wsURL(const QString &path) const
{
    return QUrl(u"ws://127.0.0.1:%1%2"_s.arg(port()).arg(path));
}

QWebSocket *WebSocketPeer::socket(QByteArrayView path) const
{
    for (auto at = m_sockets.crbegin(); at != m_sockets.crend(); ++at)
        if (at->first == path)
            return at->second;
    return nullptr;
}

void WebSocketPeer::setMode(Mode mode, int refusalStatus)
{
    m_mode = mode;
    m_refusalStatus = refusalStatus;
}

void WebSocketPeer::script(QList<Message> messages, bool closeAfter)
{
    m_script = std::move(messages);
    m_closeAfter = closeAfter;
}

void WebSocketPeer::accept()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        if (m_mode == Mode::accept) {
            // The server reads the handshake itself; the request's headers are recorded once it is open.
            m_server.handleConnection(socket);
            continue;
        }
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHandshake(socket); });
    }
}

void WebSocketPeer::readHandshake(QTcpSocket *socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll(); // a mute peer hears nothing
        return;
    }
    const QByteArray head = socket->peek(socket->bytesAvailable());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->read(end + 4);
    socket->setProperty("answered", true);

    const QList<QByteArray> lines = head.left(end).split('\n');
    Handshake handshake;
    const QByteArray target = lines.value(0).trimmed().split(' ').value(1);
    const qsizetype question = target.indexOf('?');
    handshake.path = question < 0 ? target : target.left(question);
    handshake.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            handshake.headers.emplaceBack(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    m_handshakes.append(handshake);

    switch (m_mode) {
    case Mode::refuse:
        socket->write("HTTP/1.1 " + statusLine(m_refusalStatus) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        break;
    case Mode::mute: {
        const QByteArray key = handshake.header("Sec-WebSocket-Key").value_or(QByteArray());
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " +
                      accept + "\r\n\r\n");
        socket->readAll();
        break;
    }
    case Mode::silent:
    case Mode::accept: break;
    }
}

void WebSocketPeer::adopt(QWebSocket *socket)
{
    socket->setParent(this);
    const QNetworkRequest request = socket->request();
    Handshake handshake;
    handshake.path = request.url().path(QUrl::FullyEncoded).toUtf8();
    handshake.query = request.url().query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray &name : request.rawHeaderList())
        handshake.headers.emplaceBack(name, request.rawHeader(name));
    m_handshakes.append(handshake);

    m_socket = socket;
    m_sockets.append({handshake.path, socket});
    m_closeCode.reset();
    m_closeReason.clear();
    m_clientGone = false;
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket) {
            m_closeCode = socket->closeCode();
            m_closeReason = socket->closeReason();
            m_clientGone = true;
        }
        socket->deleteLater();
        Q_EMIT closed();
    });

    // Written in one turn of the event loop, so the socket flushes them together and the client reads
    // several frames at once.
    for (const Message &message : std::as_const(m_script)) {
        if (message.binary)
            socket->sendBinaryMessage(message.bytes);
        else
            socket->sendTextMessage(QString::fromUtf8(message.bytes));
    }
    if (m_closeAfter)
        socket->close(QWebSocketProtocol::CloseCodeNormal, u"bye"_s);
    Q_EMIT opened();
}

} // namespace kov::test

#include "moc_websocketpeer.cpp"
