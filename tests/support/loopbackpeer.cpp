#include "loopbackpeer.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace kov::test {

namespace {

const char *const bufferProperty = "kovBuffer";
const char *const answeredProperty = "kovAnswered";
const char *const requestedProperty = "kovRequested";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

} // namespace

LoopbackPeer::Answer LoopbackPeer::Answer::json(int status, QByteArray body, HTTPHeaders headers)
{
    headers.prepend({"Content-Type", "application/json"});
    return http(status, std::move(body), std::move(headers));
}

LoopbackPeer::Answer LoopbackPeer::Answer::http(int status, QByteArray body, HTTPHeaders headers)
{
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.headers = std::move(headers);
    return answer;
}

LoopbackPeer::Answer LoopbackPeer::Answer::raw(QByteArray bytes)
{
    Answer answer;
    answer.kind = Kind::raw;
    answer.body = std::move(bytes);
    return answer;
}

LoopbackPeer::Answer LoopbackPeer::Answer::close()
{
    Answer answer;
    answer.kind = Kind::close;
    return answer;
}

LoopbackPeer::Answer LoopbackPeer::Answer::hold()
{
    Answer answer;
    answer.kind = Kind::hold;
    return answer;
}

LoopbackPeer::LoopbackPeer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackPeer::accept);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("LoopbackPeer: cannot listen on 127.0.0.1");
}

quint16 LoopbackPeer::port() const
{
    return m_server.serverPort();
}

QUrl LoopbackPeer::url(const QString &pathAndQuery) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port()).arg(pathAndQuery), QUrl::StrictMode);
}

void LoopbackPeer::enqueue(Answer answer)
{
    m_script.append(std::move(answer));
}

qsizetype LoopbackPeer::heldCount() const
{
    return std::count_if(m_held.begin(), m_held.end(), [](const auto &socket) {
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    });
}

void LoopbackPeer::release(Answer answer)
{
    while (!m_held.isEmpty()) {
        const QPointer<QTcpSocket> socket = m_held.takeFirst();
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            this->answer(socket, answer);
            return;
        }
    }
    qWarning("LoopbackPeer: no held request to release");
}

void LoopbackPeer::trickle(const QByteArray &bytes)
{
    for (const QPointer<QTcpSocket> &socket : m_held) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(bytes);
            return;
        }
    }
    qWarning("LoopbackPeer: no held request to trickle to");
}

void LoopbackPeer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket->property(requestedProperty).toBool() && !socket->property(answeredProperty).toBool())
                ++m_abandoned;
            socket->deleteLater();
        });
    }
}

void LoopbackPeer::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(bufferProperty, buffer);

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        qFatal("LoopbackPeer: bad request line");

    Request request;
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    if (question >= 0)
        request.query = request.target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return; // the rest of the body is still on its way
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty(bufferProperty, buffer.mid(headEnd + 4 + length));
    socket->setProperty(requestedProperty, true);

    if (m_router) {
        if (std::optional<Answer> routed = m_router(request)) {
            m_routed.append(request);
            answer(socket, *routed);
            return;
        }
    }
    m_requests.append(request);
    const Answer next =
        m_script.isEmpty() ? Answer::http(500, "no answer scripted for this request") : m_script.takeFirst();
    Q_EMIT requestReceived();
    answer(socket, next);
}

void LoopbackPeer::answer(QTcpSocket *socket, const Answer &answer)
{
    switch (answer.kind) {
    case Answer::Kind::hold: m_held.append(socket); return;
    case Answer::Kind::close: break;
    case Answer::Kind::raw: socket->write(answer.body); break;
    case Answer::Kind::http: {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
        for (const auto &[name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + answer.body);
        break;
    }
    }
    socket->setProperty(answeredProperty, true);
    socket->disconnectFromHost();
}

} // namespace kov::test

#include "moc_loopbackpeer.cpp"
