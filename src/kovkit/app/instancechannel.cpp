#include "app/instancechannel.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

const char *const countProperty = "kovsURLCount";

bool isOnScheme(const QUrl &url, const QString &scheme)
{
    return url.isValid() && !url.scheme().isEmpty() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

} // namespace

InstanceChannel::InstanceChannel(QString serverName, QString scheme, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_scheme(std::move(scheme))
{}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultServerName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return u"kovs"_s;
    return QDir(runtime).filePath(u"kovs.socket"_s);
}

QList<QUrl> InstanceChannel::urlsFromArguments(const QStringList &arguments, const QString &scheme)
{
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (isOnScheme(url, scheme))
            urls.append(url);
    }
    return urls;
}

bool InstanceChannel::forwardToRunning(const QList<QUrl> &urls, std::chrono::milliseconds timeout) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(timeout.count())))
        return false;
    // One URL per line; an empty line alone asks only for the window.
    QByteArray data;
    for (const QUrl &url : urls)
        data += url.toEncoded() + '\n';
    if (data.isEmpty())
        data = "\n";
    if (socket.write(data) != data.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(timeout.count())))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(timeout.count()));
    return true;
}

bool InstanceChannel::listen()
{
    if (isListening())
        return true;
    // A socket that answers belongs to the running instance: never take it over (listening with access
    // options replaces an existing socket file). One that nobody answers on was left by an instance that
    // ended, and is replaced.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(m_serverName);
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return m_server->listen(m_serverName);
}

void InstanceChannel::close()
{
    if (!m_server)
        return;
    // Closing removes the socket's file; the connections already taken end with their reads.
    m_server->close();
    m_server->deleteLater();
    m_server = nullptr;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

QString InstanceChannel::fullServerName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void InstanceChannel::deliver(const QUrl &url)
{
    if (!isOnScheme(url, m_scheme))
        return;
    if (hasReceiver() && m_held.isEmpty()) {
        Q_EMIT urlReceived(url);
        return;
    }
    m_held.append(url);
    if (m_held.size() > maxHeldURLs)
        m_held.removeFirst();
}

void InstanceChannel::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&InstanceChannel::urlReceived) && !m_held.isEmpty())
        QTimer::singleShot(0, this, &InstanceChannel::flushHeld);
}

bool InstanceChannel::hasReceiver() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&InstanceChannel::urlReceived));
}

void InstanceChannel::flushHeld()
{
    while (!m_held.isEmpty() && hasReceiver())
        Q_EMIT urlReceived(m_held.takeFirst());
}

void InstanceChannel::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(maxURLLength + 2);
        // A line longer than any URL we take: the peer is not one of ours.
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        const int count = socket->property(countProperty).toInt() + 1;
        socket->setProperty(countProperty, count);
        if (count > maxURLsPerConnection) {
            socket->abort();
            return;
        }
        const QByteArray text = line.trimmed();
        if (text.isEmpty()) {
            Q_EMIT activationRequested();
            continue;
        }
        const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
        if (!isOnScheme(url, m_scheme))
            continue;
        Q_EMIT activationRequested();
        deliver(url);
    }
    if (socket->bytesAvailable() > maxURLLength)
        socket->abort();
}

} // namespace kov

#include "moc_instancechannel.cpp"
